#pragma once
// The network module: asynchronous HTTP requests (HttpClient) whose answers are
// delivered on the main loop by the frame loop's NetSystem. Game code reaches the
// client as a service: Engine::current()->service<HttpClient>().

#include "net/http_client.h"
#include "net/net_system.h"
