#include "game/match/Board.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace ludo::match {

const char* ColourName(Colour c) {
    switch (c) {
        case Colour::Red: return "red";
        case Colour::Blue: return "blue";
        case Colour::Yellow: return "yellow";
        case Colour::Green: return "green";
    }
    return "?";
}

std::vector<int> SeatsForPlayers(int players) {
    switch (players) {
        case 2: return {0, 2};
        case 3: return {0, 1, 2};
        case 4: return {0, 1, 2, 3};
        default: return {};
    }
}

// Compares without case over the shared length, then by length, and by case last: "ab" comes
// before "ABC", and also before "AB".
int ComparePlayerIds(const std::string& a, const std::string& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int la = std::tolower(static_cast<unsigned char>(a[i]));
        const int lb = std::tolower(static_cast<unsigned char>(b[i]));
        if (la != lb) return la < lb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        // Same letters: lower case sorts first.
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
    }
    return 0;
}

std::vector<std::string> OrderPlayerIds(const std::string& localId,
                                        std::vector<std::string> otherIds) {
    // A neighbour-swapping sort, as every device of a room must produce the same order.
    for (std::size_t pass = 0; pass + 1 < otherIds.size(); ++pass)
        for (std::size_t i = 0; i + 1 < otherIds.size() - pass; ++i)
            if (ComparePlayerIds(otherIds[i], otherIds[i + 1]) == 1)
                std::swap(otherIds[i], otherIds[i + 1]);
    otherIds.insert(otherIds.begin(), localId);
    return otherIds;
}

SeatedPlayers SeatPlayersAtOneTable(const std::string& localId, std::vector<std::string> otherIds) {
    std::vector<std::string> all = std::move(otherIds);
    all.push_back(localId);
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return ComparePlayerIds(a, b) < 0; });
    const std::vector<int> places = SeatsForPlayers(static_cast<int>(all.size()));
    SeatedPlayers out;
    if (places.empty()) return out;
    int own = 0;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k] == localId) own = places[k];
    std::vector<std::pair<int, std::string>> bySeat;
    for (std::size_t k = 0; k < all.size(); ++k) bySeat.emplace_back((places[k] - own + kSeatCount) % kSeatCount, all[k]);
    std::sort(bySeat.begin(), bySeat.end());
    for (auto& [seat, id] : bySeat) {
        out.seats.push_back(seat);
        out.ids.push_back(std::move(id));
    }
    return out;
}

// The row is 20 units wide, cut into n slots with a pawn in the middle of each. Two pawns sit at
// -5 and 5 with scale 0.95; four sit at -7.5, -2.5, 2.5 and 7.5 with scale 0.85.
StackPlacement StackPlacementFor(int k, int n) {
    assert(n > 0 && k >= 0 && k < n);
    const float w = 20.0f / static_cast<float>(n);
    return {w * static_cast<float>(k) + w * 0.5f - w * 0.5f * static_cast<float>(n),
            1.05f - 0.05f * static_cast<float>(n)};
}

}  // namespace ludo::match
