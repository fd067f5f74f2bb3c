#pragma once
// The remote-configuration module: one fetch a run, typed reads with defaults, and the
// origin of what was read (server, cached, default).

#include "remote/remote_config.h"
