/*
 * Holds the process's one HTTP module, loading its shared library on the first get(), which relies
 * on install() having run by then.
 */
#include "core/program_module.h"
#include "net/http_transport.h"

#include <cstdlib>
#include <iostream>

namespace kb {

namespace {
const NetModule* gInstalled = nullptr;
}

void NetModule::install(const NetModule& module) {
    // Keeps the address, not a copy, so the module must outlive later get() calls.
    gInstalled = &module;
}

const NetModule& NetModule::get() {
    if (!gInstalled) requireProgramModule(kFile);
    if (!gInstalled) {
        std::cerr << "kerbside: the program module " << (programFolder() / kFile).string()
                  << " loaded but installed no HTTP client" << std::endl;
        std::_Exit(3);
    }
    return *gInstalled;
}

} // namespace kb
