#pragma once

#include "server/IServerOperation.h"

#include <memory>

/// The one place that decides which server answers this run. A server-operation component
/// already in the loaded scenes is used as it is; otherwise the offline server on the device
/// (the component "LocalServerController") is added to the first scene's "ServerOperation"
/// object. The online operation joins here later, picked by `--server URL` or the
/// `serverUrl` setting.
///
/// Returns none (and logs why) when there is no "ServerOperation" object or the server
/// component is not part of this build.
std::shared_ptr<IServerOperation> ChooseServerOperation();
