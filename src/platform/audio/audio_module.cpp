/*
 * get() returns what install() stored, loading the module file when nothing is there and checking
 * again afterwards.
 */
#include "audio/audio_module.h"

#include "core/program_module.h"

#include <cstdlib>
#include <iostream>

namespace kb {

namespace {
const AudioModule* gInstalled = nullptr;
}

void AudioModule::install(const AudioModule& module) {
    // Only the address is kept, so the module must outlive every later get().
    gInstalled = &module;
}

const AudioModule& AudioModule::get() {
    if (!gInstalled) requireProgramModule(kFile);
    if (!gInstalled) {
        std::cerr << "kerbside: the program module " << (programFolder() / kFile).string()
                  << " loaded but installed no sound" << std::endl;
        std::_Exit(3);
    }
    return *gInstalled;
}

} // namespace kb
