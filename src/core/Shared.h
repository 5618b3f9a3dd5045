#pragma once
// State shared by the subsystems, one part per subsystem. It is only touched
// on the GUI thread, so nothing here is locked. `Shared` joins the parts; a
// function that needs one part takes only that part.
#include "core/ReplyKind.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

constexpr int kTextCount = 350;     // catalogue entries per language
constexpr int kParamRows = 201;     // rows of the description/list tables
constexpr int kMaxDrives = 126;     // addresses on one line
constexpr int kKeyParameters = 14;  // W V A P1003 P41 P42 P1019 P1020 P1018 P108 O1..O4

// One row of ParameterDescriptions: catalogue row or list row.
struct ParameterRow {
    QString Description;
    QString Key;
    QString Unit;
    QString Value;
};

// The device link: received text, the drives on the line, the message dialog.
struct LinkShared {
    QByteArray RxText;
    QByteArray ReplyCopy;
    std::uint8_t LinkState = 0;  // 0 normal, 1 port/rate scan, 2 address scan and finish
    QByteArray DriveAddress;
    QByteArray SavedDriveAddress;
    int DriveCount = 0;
    std::array<int, kMaxDrives + 1> DriveAddresses{};  // 1-based
    bool Connected = false;
    bool RS485Mode = false;
    bool DialogMessageMode = false;
    bool EditorWriteFailed = false;
};

// What the controller told about itself.
struct ControllerShared {
    int FirmwareVersion = 0;
    QByteArray P1028Text = "40";
    bool ExtendedFirmware = false;
    bool P1017Is2 = false;
};

// Serial ports present.
struct PortsShared {
    // Port number of each PortList entry, 1-based. Holds every port listed
    // (up to 99), not only the first ten, so the search reaches them all.
    std::array<int, 100> PortNumbers{};
    int PortNumberCount = 0;
    QString StartDirectory;
};

// Texts and descriptions in both languages.
struct TextsShared {
    std::uint8_t Language = 1;  // 1 German, 2 English
    // [language 1..2][entry 1..350]
    std::array<std::array<QString, kTextCount + 1>, 3> TextCatalogue;
    // [language 1..2][row 1..201]
    std::array<std::array<ParameterRow, kParamRows + 1>, 3> ParameterDescriptions;
    // [row 1..201][language 1..2]
    std::array<std::array<QString, 3>, kParamRows + 1> RowDescriptions;
    QString HelpFileGerman;
    QString HelpFileEnglish;

    // Text n of the current language (empty outside 1..350).
    QString text(int n) const {
        if (n < 1 || n > kTextCount || Language < 1 || Language > 2) return {};
        return TextCatalogue[Language][n];
    }
};

// The settings file and the connection it describes.
struct SettingsShared {
    std::uint8_t Autoscan = 0;
    QString InterfaceText;
    bool SaveSettingsPending = false;
    bool Address200Present = false;
    QByteArray AccessValue;  // from the installation's configuration
};

// The parameter list, its views, the editor and the encoder set-up.
struct ParametersShared {
    std::array<QString, kParamRows + 1> ParameterNames;  // 1-based
    std::array<std::uint8_t, kKeyParameters> KeyParameterRows{};
    int ParamRowCount = kParamRows;
    bool SingleListRequest = true;
    bool BasicViewSelected = true;
    bool FullViewShown = false;
    std::array<int, 9> MaskRows{};  // full-view rows of P1060..P1068, 0 = not seen
    int EditorItemCount = 0;        // options the open editor added
    bool EncoderSetupActive = false;
};

// The sequence program: editor, transfer, run control and trace.
struct ProgramShared {
    bool ProgramReadActive = false;
    bool ProgramWriteActive = false;
    bool TraceMode = false;
    int TraceCaret = 0;
    bool ConfirmOverwrite = false;
    bool ProgramEdited = false;
    bool ProgramLoadedFromFile = false;
    bool FirstProgramRead = true;
    bool TraceEnded = false;
    bool JumpPending = false;
    bool ReturnPending = false;
    std::array<bool, 4> ReturnStackUsed{};
    bool MotionDone = true;
};

// The status poll and the manual operation window.
struct ManualShared {
    bool PollingActive = false;
    bool PollingStopped = false;
    QByteArray ManualAddress;
    bool ManualAddressChanged = false;
    int MotionFrame = 0;
};

// Terminal and master mode.
struct ServiceShared {
    bool TerminalOpen = false;
    bool TerminalTyping = false;
    bool MasterMode = false;
};

struct Shared : LinkShared,
                ControllerShared,
                PortsShared,
                TextsShared,
                SettingsShared,
                ParametersShared,
                ProgramShared,
                ManualShared,
                ServiceShared {};
