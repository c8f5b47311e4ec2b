#pragma once

#include "server/IServerOperation.h"

#include <memory>
#include <optional>
#include <string>

/// The one place that decides which server answers this run. A server-operation component
/// already in the loaded scenes is used as it is. Otherwise, with a web API address (the
/// `--server URL` option, else the `serverUrl` setting in the preferences) the online
/// operation "ServerOpertionController" is added to the first scene's "ServerOperation" object,
/// and without one the offline server on the device ("LocalServerController").
///
/// Returns none (and logs why) when there is no "ServerOperation" object or the server
/// component is not part of this build.
std::shared_ptr<IServerOperation> ChooseServerOperation();

/// The preferences key of the web API address setting.
inline constexpr const char* SERVER_URL_SETTING = "serverUrl";

/// The `--server` address of this run (empty: none given).
void SetServerUrlOption(std::string url);

/// The address in use: the option, else the setting; none for the offline server. Throws
/// std::invalid_argument for an address that is not http:// or https:// with a host.
std::optional<std::string> ChosenServerUrl();

/// Why `url` cannot be a web API address ("" when it can): only http and https with a host.
std::string CheckServerUrl(const std::string& url);
