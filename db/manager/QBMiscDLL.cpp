/*
 * Refuses a loaded library that cannot state a suitable version, by throwing one error code for
 * every failure. The last number given to QBAddReferenceIE tells the cases apart: 2 for a refusal,
 * 3 for a version too low, 4 for a missing entry.
 */
#include "db/manager/QBMiscDLL.h"

#include <dlfcn.h>

#include <cerrno>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr unsigned int kQBMISCDLL_INCOMPATIBLE = 72337;
constexpr unsigned int kQBMISCDLL_MESSAGE_ENTREE = 2086;
constexpr const wchar_t* kQBMISCDLL_MOTEUR = L"vj210qb.dylib";

[[noreturn]] void QBMiscDLLLeve(const wchar_t* pszPremier, const wchar_t* pszSecond, unsigned int nPoint) {
  _CXErrorModule7 cl(kQBMISCDLL_INCOMPATIBLE, pszPremier, pszSecond);
  QBAddReferenceIE(&cl, 57, nPoint);
  throw cl;
}

}  // namespace

void xCheckDLL(HINSTANCE__* hLibrairie, const wchar_t* pszLibrairie, unsigned int /*nComposante*/,
               unsigned int nNotreVersion, unsigned int nVersionRequise) {
  using PFN = bool (*)(int, unsigned int, int*);
  dlerror();
  // A null handle takes the same path as a missing entry.
  auto pfn = hLibrairie != nullptr ? reinterpret_cast<PFN>(dlsym(hLibrairie, "bDLLCompatible")) : nullptr;
  if (pfn == nullptr) {
    const int nErrno = errno;
    _CXErrorModule7 cl(kQBMISCDLL_INCOMPATIBLE, pszLibrairie, kQBMISCDLL_MOTEUR);
    QBAddReferenceIE(&cl, 57, 4);
    cl.AddUserMessage(&gstMyModuleInfo7, kQBMISCDLL_MESSAGE_ENTREE, L"bDLLCompatible", pszLibrairie);
    cl.SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    throw cl;
  }
  int nVersion = 0;
  if (!pfn(7, nNotreVersion, &nVersion)) QBMiscDLLLeve(pszLibrairie, kQBMISCDLL_MOTEUR, 2);
  // The sign is tested before the cast, since -1 would become 4294967295 and pass as a very high
  // version.
  if (nVersion < 0 || static_cast<unsigned int>(nVersion) < nVersionRequise)
    QBMiscDLLLeve(pszLibrairie, kQBMISCDLL_MOTEUR, 3);
}

}  // namespace vj
