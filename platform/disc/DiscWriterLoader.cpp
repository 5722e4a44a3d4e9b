// CreateDiscWriter as the program calls it: libburn and libisofs come in with the disc-writing
// module when the first writer is made. Without the module there is no writer (null), as when
// the writer control cannot be created.
#include "platform/disc/DiscWriter.h"
#include "platform/module/Module.h"

namespace platform {

std::unique_ptr<IDiscWriter> CreateDiscWriter(const std::vector<std::string>& extraAddresses,
                                              bool scanDrives) {
  using CreateFn = IDiscWriter* (*)(const std::vector<std::string>*, bool);
  const auto create = module::Find<CreateFn>("disc", "kwmod_disc_CreateDiscWriter");
  return std::unique_ptr<IDiscWriter>(create ? create(&extraAddresses, scanDrives) : nullptr);
}

}  // namespace platform
