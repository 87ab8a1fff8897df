// The player's collections and chest slots, on top of PlayerData's write-through.

#include <algorithm>
#include <spdlog/spdlog.h>

#include "game/account/PlayerData.h"

namespace ludo {

namespace {

template <typename T>
const T* FindById(const std::vector<T>& list, int id) {
    for (const T& item : list)
        if (item.id == id) return &item;
    return nullptr;
}

}  // namespace

std::string PlayerData::GetLocal(std::string_view key, std::string_view defaultValue) const {
    if (!local_ || !local_->HasKey(key)) return std::string(defaultValue);
    return local_->GetString(key, defaultValue);
}

bool PlayerData::HasLocal(std::string_view key) const { return local_ && local_->HasKey(key); }

void PlayerData::SetLocal(std::string_view key, std::string_view value) {
    if (!local_) return;
    local_->SetString(key, value);
    SaveLocal();
}

void PlayerData::DeleteLocal(std::string_view key) {
    if (!local_) return;
    local_->DeleteKey(key);
    SaveLocal();
}

std::vector<Dice>& PlayerData::DicesList(const std::vector<Dice>& catalogue) {
    if (!dicesList) {
        std::optional<std::string> text = LocalFirst(StoredKeys::DICES_KEY);
        std::vector<Dice> list;
        if (text) {
            auto parsed = ReadDiceList(*text);
            if (!parsed.ok()) spdlog::error("The stored dice list does not read: {}", parsed.status().ToString());
            for (const Dice& stored : parsed.ok() ? *parsed : std::vector<Dice>{}) {
                const Dice* entry = FindById(catalogue, stored.id);
                if (!entry || FindById(list, stored.id)) continue;  // unknown or twice: nothing to show it by
                Dice dice = *entry;
                dice.mPiecesCount = std::max(0, stored.mPiecesCount);
                list.push_back(std::move(dice));
            }
        }
        const bool fromCatalogue = !text;
        if (fromCatalogue) list = catalogue;
        dicesList = std::move(list);
        if (fromCatalogue) UpdateDice();
    }
    if (dicesList->size() < catalogue.size() || dicesList->empty()) {
        bool added = false;
        for (const Dice& entry : catalogue)
            if (!FindById(*dicesList, entry.id)) {
                dicesList->push_back(entry);
                added = true;
            }
        if (added) UpdateDice();
    }
    return *dicesList;
}

std::vector<Pawn>& PlayerData::PawnsList(const std::vector<Pawn>& catalogue) {
    if (!pawnsList) {
        std::optional<std::string> text = LocalFirst(StoredKeys::PAWNS_KEY);
        std::vector<Pawn> list;
        if (text) {
            auto parsed = ReadPawnList(*text);
            if (!parsed.ok()) spdlog::error("The stored pawn list does not read: {}", parsed.status().ToString());
            for (const Pawn& stored : parsed.ok() ? *parsed : std::vector<Pawn>{}) {
                const Pawn* entry = FindById(catalogue, stored.id);
                if (!entry || FindById(list, stored.id)) continue;
                Pawn pawn = stored;
                pawn.mIcon = entry->mIcon;
                pawn.mName = entry->mName;
                pawn.mColors = entry->mColors;
                pawn.mPieces = entry->mPieces;
                pawn.mPiecesCount = std::max(0, pawn.mPiecesCount);
                if (pawn.id == 0) pawn.mPiecesCount = std::max(pawn.mPiecesCount, entry->mPieces);
                list.push_back(std::move(pawn));
            }
        }
        const bool fromCatalogue = !text;
        if (fromCatalogue) list = catalogue;
        pawnsList = std::move(list);
        if (fromCatalogue) UpdatePawn();
    }
    if (pawnsList->size() < catalogue.size() || pawnsList->empty()) {
        bool added = false;
        for (const Pawn& entry : catalogue)
            if (!FindById(*pawnsList, entry.id)) {
                pawnsList->push_back(entry);
                added = true;
            }
        if (added) UpdatePawn();
    }
    return *pawnsList;
}

void PlayerData::UpdateDice() {
    if (dicesList) UpdateOrAddUserData(StoredKeys::DICES_KEY, WriteDiceList(*dicesList));
}

void PlayerData::UpdatePawn() {
    if (pawnsList) UpdateOrAddUserData(StoredKeys::PAWNS_KEY, WritePawnList(*pawnsList, PawnIndex()));
}

std::vector<Chest> PlayerData::ChestList() {
    // The device's copy only: the slots' timers are kept on this device.
    const std::string text = local_ ? local_->GetString(StoredKeys::CHESTS_KEY, "[]") : [this] {
        auto it = data.find(StoredKeys::CHESTS_KEY);
        return it == data.end() ? std::string("[]") : it->second.Value;
    }();
    auto parsed = ReadChestList(text);
    if (!parsed.ok()) {
        spdlog::error("The stored chest list does not read: {}", parsed.status().ToString());
        mChestList.clear();
    } else {
        mChestList = std::move(*parsed);
    }
    return mChestList;
}

void PlayerData::SetChestList(const std::vector<Chest>& chests) {
    mChestList = chests;
    UpdateOrAddUserData(StoredKeys::CHESTS_KEY, WriteChestList(chests));
}

bool PlayerData::AddToChests(Chest chest) {
    std::vector<Chest> chests = ChestList();
    if (chests.size() >= 4) return false;
    for (int slot = 0; slot < 4; ++slot) {
        if (std::none_of(chests.begin(), chests.end(), [slot](const Chest& c) { return c.mSlot == slot; })) {
            chest.mSlot = slot;
            break;
        }
    }
    chests.push_back(std::move(chest));
    SetChestList(chests);
    return true;
}

void PlayerData::UpdateChests(const Chest& chest) {
    std::vector<Chest> chests = ChestList();
    std::erase_if(chests, [&chest](const Chest& c) { return c.mId == chest.mId; });
    chests.push_back(chest);
    SetChestList(chests);
}

void PlayerData::RemoveChest(const Chest& chest) {
    std::vector<Chest> chests = ChestList();
    std::erase_if(chests, [&chest](const Chest& c) { return c.mId == chest.mId; });
    SaveBatch together(*this);
    SetChestList(chests);
    if (!chest.mId.empty()) DeleteLocal(chest.mId);
}

}  // namespace ludo
