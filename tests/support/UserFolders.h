// What Qt keeps for the user while tests run: the dialogs' QtProject.conf, the runtime folder that
// it makes in the temporary folder when none is set. Both go into folders of this test process,
// removed at its end, for it and the programs it starts, so a test run leaves nothing behind in
// the person's folders. Made before the application object.
#pragma once

#include <QFile>
#include <QTemporaryDir>

namespace vorlanta::testing {

class PrivateUserFolders {
 public:
  PrivateUserFolders() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }

 private:
  QTemporaryDir config_;
  QTemporaryDir runtime_;
};

}  // namespace vorlanta::testing
