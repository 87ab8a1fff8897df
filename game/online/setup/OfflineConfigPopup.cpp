#include "game/online/setup/OfflineConfigPopup.h"

#include <algorithm>
#include <cctype>

#include "engine/core/components/TextInput.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kIconComputer = "art/ui/icon_computer.svg";
constexpr const char* kIconFriends = "art/ui/icon_friends.svg";
constexpr const char* kIconPlay = "art/ui/icon_play.svg";
constexpr const char* kInputField = "art/ui/input_field.svg";
constexpr const char* kIconTimer = "art/ui/icon_timer.svg";
constexpr const char* kMatchSound = "sounds/my_turn.wav";

const char* ModeHint(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "Race all four pawns home. Sixes bring pawns out of the yard.";
        case GameMode::Quick: return "Two pawns home wins, but you must capture before entering home.";
        case GameMode::Master: return "Capture before entering home; two pawns together form a block.";
    }
    return "";
}

engine::Text* SectionTitle(Node* parent, std::string name, std::string text, float y) {
    const Theme& theme = Theme::Current();
    auto* label = AddLabel(parent, std::move(name), std::move(text), 40, theme.Color("textDark"), FontRole::Display,
                           {0, y}, {820, 60});
    label->wrap = false;
    return label;
}

}  // namespace

engine::Toggle* AddChoice(Node* parent, std::string name, std::string label, std::string icon, Vec2 position,
                          Vec2 size) {
    const Theme& theme = Theme::Current();
    Node* n = parent->AddChild(std::move(name))->SetRect(position, size);
    // Off: a white field with dark text, like the popup's other light surfaces; on: the green pill.
    SetBorder(n->AddComponent<engine::Image>(kInputField), 36, 36, 36, 36);
    float fontSize = std::min(42.0f, size.y * 0.36f);
    float iconSize = size.y * 0.6f;
    float textX = icon.empty() ? 0 : iconSize * 0.55f;
    float textWidth = icon.empty() ? size.x - 30 : size.x - iconSize - 40;
    Vec2 iconAt{-size.x / 2 + 26 + iconSize / 2, 3};
    if (!icon.empty()) AddImage(n, "OffIcon", icon, iconAt, {iconSize, iconSize}, theme.Color("textOnLight"));
    auto* offText = AddLabel(n, "OffLabel", label, fontSize, theme.Color("textOnLight"), FontRole::Display,
                             {textX, 0}, {textWidth, size.y});
    offText->wrap = false;

    auto* onImage = AddImage(n, "On", art::kButtonPrimary, {0, 0}, size);
    SetBorder(onImage, 48, 48, 44, 52);
    Node* on = onImage->node();
    on->Stretch(-4, -6, -4, -4);  // the pill's lip hangs a little below the field
    if (!icon.empty()) AddImage(on, "Icon", std::move(icon), {iconAt.x, iconAt.y + 5}, {iconSize, iconSize});
    auto* shadow = AddLabel(on, "LabelShadow", label, fontSize, theme.Color("shadow").WithAlpha(0.4f),
                            FontRole::Display, {textX, 2}, {textWidth, size.y});
    shadow->wrap = false;
    auto* text = AddLabel(on, "Label", std::move(label), fontSize, theme.Color("textLight"), FontRole::Display,
                          {textX, 5}, {textWidth, size.y});
    text->wrap = false;

    auto* toggle = n->AddComponent<engine::Toggle>();
    toggle->onGraphic = on;
    toggle->clickSound = art::kClickSound;
    on->SetActive(false);
    return toggle;
}

OfflineConfigrationController* BuildOfflineConfigPopup(Node* canvas, GameManager& state) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{940, 1640};
    PopupLayout layout = BuildPopupLayout(canvas, "OfflineConfig", frameSize);
    auto* popup = layout.root->AddComponent<OfflineConfigrationController>(state);
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    popup->m_MatchAudioClip = kMatchSound;
    layout.title->text = "PLAY OFFLINE";
    layout.message->node()->SetActive(false);
    Node* frame = layout.frame;

    const Vec2 chip{272, 118};
    const float step = 290;

    SectionTitle(frame, "ModeTitle", "GAME MODE", 650);
    Node* modes = frame->AddChild("Mode")->SetRect({0, 540}, {900, 130});
    const char* modeNames[] = {"Classic", "Quick", "Master"};
    for (int i = 0; i < 3; ++i) {
        std::string label = modeNames[i];
        std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return std::toupper(c); });
        popup->GameModeToggles.push_back(AddChoice(modes, modeNames[i], label, "", {(i - 1) * step, 0}, chip));
    }
    auto* hint = AddLabel(frame, "ModeHint", ModeHint(GameMode::Classic), 32, theme.Color("textOnLight"),
                          FontRole::Text, {0, 420}, {800, 90});

    SectionTitle(frame, "PlayersTitle", "PLAYERS", 315);
    Node* players = frame->AddChild("Players")->SetRect({0, 205}, {900, 130});
    const char* countNames[] = {"Two", "Three", "Four"};
    for (int i = 0; i < 3; ++i)
        popup->playerCountToggles.push_back(
            AddChoice(players, countNames[i], std::to_string(i + 2) + " PLAYERS", "", {(i - 1) * step, 0}, chip));

    SectionTitle(frame, "OpponentsTitle", "OPPONENTS", 95);
    Node* opponents = frame->AddChild("Opponents")->SetRect({0, -15}, {900, 130});
    const Vec2 wide{420, 118};
    popup->OpponentTypeToggles.push_back(AddChoice(opponents, "Local", "LOCAL", kIconFriends, {-220, 0}, wide));
    popup->OpponentTypeToggles.push_back(AddChoice(opponents, "Computer", "COMPUTER", kIconComputer, {220, 0}, wide));
    auto* note = AddLabel(frame, "OpponentNote",
                          "Every other seat is played by the computer on this device.\n\nChoose LOCAL to pass the "
                          "device around with family and friends: a person or the computer at each seat.",
                          32, theme.Color("textOnLight"), FontRole::Text, {0, -240}, {780, 300});
    popup->OpponentNote = note->node();

    // LOCAL: a row per seat, "Seats/Seat1".."Seat4", each with its name field "Name" and its kind
    // "Person|Computer"; the first seat is the player holding the device, always a person.
    Node* seatList = frame->AddChild("Seats")->SetRect({0, -268}, {900, 370});
    const Vec2 field{400, 80};
    const Vec2 kindChip{190, 80};
    for (int i = 0; i < 4; ++i) {
        Node* row = seatList->AddChild("Seat" + std::to_string(i + 1))->SetRect({0, 138 - i * 92.0f}, {900, 84});
        Node* nameNode = row->AddChild("Name")->SetRect({-200, 0}, field);
        SetBorder(nameNode->AddComponent<engine::Image>(kInputField), 36, 36, 36, 36);
        auto* input = nameNode->AddComponent<engine::TextInput>();
        input->characterLimit = 12;
        auto* shown = AddLabel(nameNode, "Text", "", 34, theme.Color("textDark"), FontRole::Text, {0, 0},
                               {field.x - 50, 70});
        shown->wrap = false;
        auto* placeholder = AddLabel(nameNode, "Placeholder", "Player " + std::to_string(i + 1), 34,
                                     theme.Color("textDark").WithAlpha(0.45f), FontRole::Text, {0, 0}, {field.x - 50, 70});
        placeholder->wrap = false;
        input->textComponent = shown;
        input->placeholderComponent = placeholder;
        popup->SeatNames[static_cast<std::size_t>(i)] = input;
        auto& kind = popup->SeatKindToggles[static_cast<std::size_t>(i)];
        kind.push_back(AddChoice(row, "Person", "PERSON", "", {107, 0}, kindChip));
        kind.push_back(AddChoice(row, "Computer", "COMPUTER", "", {307, 0}, kindChip));
        if (i == 0) {
            kind[0]->interactable = false;
            kind[1]->interactable = false;
            kind[1]->node()->SetActive(false);
        }
        popup->SeatRows[static_cast<std::size_t>(i)] = row;
        row->SetActive(false);
    }

    // How well the computer seats play, and how quickly they and the pieces move, side by side;
    // both kept.
    const Vec2 slim{200, 100};
    auto* levelTitle = SectionTitle(frame, "LevelTitle", "COMPUTER LEVEL", -490);
    levelTitle->node()->SetRect({-225, -490}, {430, 60});
    Node* level = frame->AddChild("Level")->SetRect({-225, -580}, {430, 110});
    popup->LevelToggles.push_back(AddChoice(level, "Normal", "NORMAL", "", {-105, 0}, slim));
    popup->LevelToggles.push_back(AddChoice(level, "Hard", "HARD", kIconComputer, {105, 0}, slim));

    auto* speedTitle = SectionTitle(frame, "SpeedTitle", "GAME SPEED", -490);
    speedTitle->node()->SetRect({225, -490}, {430, 60});
    Node* speed = frame->AddChild("Speed")->SetRect({225, -580}, {430, 110});
    popup->SpeedToggles.push_back(AddChoice(speed, "Normal", "NORMAL", "", {-105, 0}, slim));
    popup->SpeedToggles.push_back(AddChoice(speed, "Fast", "FAST", kIconTimer, {105, 0}, slim));

    // Defaults: Classic, two players, computer opponents; the speed comes from the settings.
    popup->GameModeToggles[0]->SetIsOn(true, false);
    popup->playerCountToggles[0]->SetIsOn(true, false);
    popup->OpponentTypeToggles[1]->SetIsOn(true, false);
    popup->LevelToggles[0]->SetIsOn(true, false);
    popup->onModeChanged = [hint](GameMode mode) { hint->text = ModeHint(mode); };

    popup->BtnPlay = AddButton(frame, "Play", "PLAY", ButtonStyle::Primary, {0, -715}, {560, 140});
    AddImage(popup->BtnPlay->node(), "Icon", kIconPlay, {-170, 5}, {88, 88});
    popup->BtnPlay->AddListener([popup] { popup->OnPlay(); });

    Node* close = AddImage(frame, "Close", art::kIconClose, {frameSize.x / 2 - 30, frameSize.y / 2 - 30}, {128, 128})
                      ->node();
    close->GetComponent<engine::Image>()->raycastTarget = true;
    popup->BtnClose = close->AddComponent<engine::Button>();
    popup->BtnClose->clickSound = art::kClickSound;
    popup->BtnClose->AddListener([popup] { popup->OnClose(); });

    popup->continuePopup = BuildOfflineContinuePopup(canvas, popup);
    return popup;
}

OfflineContinuePopup* BuildOfflineContinuePopup(Node* canvas, OfflineConfigrationController* setup) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{900, 820};
    PopupLayout layout = BuildPopupLayout(canvas, "OfflineContinue", frameSize);
    auto* popup = layout.root->AddComponent<OfflineContinuePopup>();
    popup->target = layout.frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    layout.title->text = "SAVED MATCH";
    layout.message->text = "Your last offline match is not finished.";
    layout.message->node()->SetRect({0, 250}, {frameSize.x - 140, 120});
    Node* frame = layout.frame;
    popup->summary = AddLabel(frame, "Summary", "", 38, theme.Color("textOnLight"), FontRole::Text, {0, 80},
                              {frameSize.x - 140, 200});
    popup->BtnContinue = AddButton(frame, "Continue", "CONTINUE", ButtonStyle::Primary, {0, -120}, {560, 140});
    AddImage(popup->BtnContinue->node(), "Icon", kIconPlay, {-200, 5}, {80, 80});
    popup->BtnNewMatch = AddButton(frame, "NewMatch", "NEW MATCH", ButtonStyle::Secondary, {0, -290}, {560, 130});
    popup->BtnContinue->AddListener([setup] { setup->OnContinue(); });
    popup->BtnNewMatch->AddListener([setup] { setup->OnNewMatch(); });
    return popup;
}

}  // namespace ludo
