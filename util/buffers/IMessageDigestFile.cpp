// The whole-file digest of IMessageDigest, over the disk file.
#include "util/buffers/IMessageDigest.h"
#include "util/files/CDiskFile.h"

namespace vj {

namespace {
constexpr u32 kTailleBlocDigest = 1024;
}  // namespace

void IMessageDigest::xDigestFile(const wchar_t* pszFile, unsigned char* pDigest) {
  CDiskFile clFichier;
  clFichier.dwAddRef();  // held on the stack: never released to 0
  clFichier.xOpen(pszFile, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN, nullptr);
  Reset();
  unsigned char abyBloc[kTailleBlocDigest];
  bool bAucun = true;
  for (;;) {
    u32 nLu = 0;
    clFichier.xRead(abyBloc, kTailleBlocDigest, &nLu);  // the destructor closes on a throw
    if (nLu == 0) break;
    AddData(abyBloc, nLu);
    bAucun = false;
  }
  if (bAucun) AddData(nullptr, 0);
  clFichier.Close();
  FinalDigest(pDigest);
}

}  // namespace vj
