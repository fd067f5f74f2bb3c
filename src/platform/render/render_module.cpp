/*
 * Holds a pointer to the one installed set of renderer entry points, which get() fills on first
 * need by requesting the program module.
 */
#include "render/render_module.h"

#include "core/program_module.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace kb {

namespace {
const RenderModule* gInstalled = nullptr;
}

bool RenderModule::installed() {
    return gInstalled != nullptr;
}

void RenderModule::install(const RenderModule& module) {
    // Keeps the address, not a copy, so the argument must outlive later get() calls.
    gInstalled = &module;
}

const RenderModule& RenderModule::get() {
    if (!gInstalled) requireProgramModule(kFile);
    if (!gInstalled) {
        std::cerr << "kerbside: the program module " << (programFolder() / kFile).string()
                  << " loaded but installed no renderer" << std::endl;
        std::_Exit(3);
    }
    return *gInstalled;
}

} // namespace kb
