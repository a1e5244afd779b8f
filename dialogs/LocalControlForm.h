// The local control dialog's rules without a window: the status line of a
// local control reply and the remote-control client's command line.
#pragma once

#include <optional>
#include <string>

#include "device/DevicePayloads.h"
#include "device/DeviceRecord.h"
#include "dialogs/BoundControl.h"

namespace fendrel {

inline constexpr char kLocalControlTitle[] = "localctrl_title";  // text keys
inline constexpr char kLocalControlFailed[] = "local_port_failed";

// The controls window 217's dialog binds, inside the panel.
namespace localctrl {
inline constexpr BoundControl kPanel{L"local_control_panel", 100310};
inline constexpr BoundControl kResult{L"local_control_result"};

inline constexpr BoundControl kRows[] = {kPanel, kResult};
}  // namespace localctrl

// The client: started by its full path beside Fendrel.exe; its command line
// names it as it always has.
inline constexpr char kLocalClient[] = "./TarnwickClient.exe";
inline constexpr wchar_t kLocalClientFile[] = L"TarnwickClient.exe";
// What the technician is told when the client does not start.
std::wstring LocalClientFailedText(const std::wstring& clientPath);
// The longest command line the client is started with.
inline constexpr std::size_t kLocalClientLineMax = 149;

// "USB状态：正常，TF状态：异常" and the like.
std::wstring LocalControlStatus(const LocalControlInfo& info);

// The appliance's remote-control identifier: the record text at offset 178
// after its leading "k", up to the first blank, at most 19 characters; empty
// when the text does not begin with "k".
std::string RemoteControlIdentifier(const DeviceRecord& record);

// The client's command line for an appliance that reported a port:
//   ./TarnwickClient.exe -fastcode ID no CODE IP:PORT IP:PORT
// Nothing when a value holds a blank, a quotation mark or a control
// character (it would change what the client is told), or when the line
// would be longer than kLocalClientLineMax.
std::optional<std::string> LocalClientCommandLine(const DeviceRecord& record, const LocalControlInfo& info);

}  // namespace fendrel
