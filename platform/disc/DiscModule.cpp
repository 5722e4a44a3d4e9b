// The disc-writing module: the writer over libburn and libisofs (DiscWriter.cpp), made through
// kwmod_disc_CreateDiscWriter.
#include "platform/disc/DiscWriter.h"
#include "platform/module/ModuleExport.h"

KW_MODULE_DEFINE_ABI()

KW_MODULE_EXPORT platform::IDiscWriter* kwmod_disc_CreateDiscWriter(
    const std::vector<std::string>* extraAddresses, bool scanDrives) {
  return platform::CreateDiscWriter(*extraAddresses, scanDrives).release();
}
