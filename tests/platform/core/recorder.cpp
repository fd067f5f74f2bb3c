/*
 * Registers ping and pong so that tests can schedule them by name.
 */
#include "recorder.h"

namespace kb::test {
KB_REGISTER(Recorder, KB_OP(ping), KB_OP(pong), KB_FIELD(pings), KB_FIELD(label))
}
