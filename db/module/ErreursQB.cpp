#include "db/module/ErreursQB.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <iterator>

#include "util/errors/ModuleCourant.h"
#include "util/errors/UserErrors.h"
#include "util/platform/WinPrintf.h"

namespace vj {

namespace {

// One row: internal numbers lo..hi (inclusive) give the user number.
struct STTraductionQB {
  unsigned int nDebut;
  unsigned int nFin;
  unsigned int nUtilisateur;
};

// Sorted by range, ranges disjoint.
constexpr STTraductionQB gstTraductionQB[] = {
    {70001, 70003, 70450},
    {70101, 70101, 70055},
    {70102, 70102, 70238},
    {70103, 70103, 70207},
    {70105, 70105, 70055},
    {70106, 70106, 70223},
    {70107, 70107, 70236},
    {70108, 70108, 70236},
    {70109, 70109, 70500},
    {70110, 70110, 70405},
    {70111, 70111, 71038},
    {70112, 70112, 70207},
    {70113, 70113, 70207},
    {70114, 70114, 70018},
    {70115, 70115, 70500},
    {70116, 70116, 70018},
    {70117, 70117, 70018},
    {70118, 70118, 70055},
    {70119, 70119, 70055},
    {70120, 70120, 70016},
    {70122, 70122, 70016},
    {70124, 70124, 70018},
    {70127, 70127, 70180},
    {70128, 70128, 70018},
    {70129, 70129, 70018},
    {70130, 70130, 70313},
    {70131, 70131, 70018},
    {70132, 70132, 70055},
    {70133, 70133, 70055},
    {70203, 70203, 70109},
    {70301, 70301, 70901},
    {70302, 70302, 70902},
    {70303, 70303, 70900},
    {70401, 70401, 70300},
    {70402, 70402, 70206},
    {70403, 70403, 70205},
    {70404, 70404, 70301},
    {70405, 70405, 70234},
    {70406, 70406, 70003},
    {70407, 70407, 70022},
    {70408, 70408, 70700},
    {70409, 70409, 70401},
    {70410, 70410, 70500},
    {70412, 70412, 70182},
    {70413, 70413, 70303},
    {70414, 70414, 70300},
    {70601, 70601, 70231},
    {70602, 70602, 70201},
    {70603, 70603, 70500},
    {70701, 70706, 70600},
    {70707, 70709, 70500},
    {70710, 70710, 70601},
    {70901, 70901, 70015},
    {70903, 70903, 70015},
    {70904, 70904, 70015},
    {70907, 70907, 70010},
    {70908, 70908, 70015},
    {70909, 70909, 70100},
    {70910, 70910, 70015},
    {70911, 70911, 74003},
    {70912, 70912, 74003},
    {71001, 71001, 70500},
    {71002, 71002, 70500},
    {71003, 71003, 70560},
    {71005, 71005, 70561},
    {71007, 71007, 70410},
    {71008, 71008, 70180},
    {71009, 71009, 70251},
    {71010, 71010, 70251},
    {71011, 71011, 70180},
    {71012, 71012, 70180},
    {71013, 71013, 70250},
    {71014, 71014, 70180},
    {71015, 71015, 70180},
    {71016, 71016, 70220},
    {71017, 71019, 70180},
    {71020, 71020, 70212},
    {71021, 71023, 70180},
    {71025, 71025, 70019},
    {71026, 71026, 70402},
    {71027, 71027, 70404},
    {71028, 71028, 70403},
    {71029, 71029, 70180},
    {71030, 71030, 70180},
    {71032, 71032, 70406},
    {71033, 71033, 70500},
    {71034, 71034, 70180},
    {71035, 71035, 70180},
    {71036, 71036, 70202},
    {71037, 71037, 70203},
    {71038, 71038, 73050},
    {71039, 71039, 70409},
    {71040, 71040, 70409},
    {71041, 71041, 70019},
    {71043, 71043, 70409},
    {71044, 71044, 70202},
    {71045, 71045, 70180},
    {71046, 71046, 70183},
    {71047, 71047, 70409},
    {71048, 71048, 70180},
    {71049, 71049, 70500},
    {71050, 71050, 70180},
    {71051, 71051, 70500},
    {71052, 71052, 70409},
    {71053, 71055, 70180},
    {71056, 71056, 70410},
    {71057, 71057, 70180},
    {71058, 71058, 70409},
    {71059, 71059, 70180},
    {71060, 71060, 70410},
    {71061, 71061, 70180},
    {71102, 71104, 70029},
    {71106, 71106, 70030},
    {71107, 71107, 70029},
    {71109, 71112, 70029},
    {71114, 71114, 70029},
    {71115, 71115, 70029},
    {71116, 71116, 74030},
    {71117, 71117, 74030},
    {71118, 71120, 70029},
    {71201, 71201, 70180},
    {71202, 71202, 70570},
    {71203, 71203, 70571},
    {71204, 71218, 70180},
    {71219, 71221, 70500},
    {71222, 71222, 70180},
    {71301, 71313, 70100},
    {71401, 71401, 70216},
    {71402, 71402, 70310},
    {71403, 71403, 70218},
    {71404, 71404, 70311},
    {71405, 71405, 70217},
    {71406, 71406, 70312},
    {71501, 71501, 70046},
    {71502, 71502, 70052},
    {71503, 71503, 70052},
    {71504, 71504, 70302},
    {71505, 71505, 70052},
    {71506, 71506, 70720},
    {71507, 71507, 70052},
    {71508, 71508, 70401},
    {71509, 71509, 70314},
    {71511, 71511, 70731},
    {71512, 71512, 70732},
    {71604, 71604, 70012},
    {71701, 71701, 70420},
    {71702, 71702, 70180},
    {71703, 71703, 70202},
    {71704, 71704, 70222},
    {71705, 71705, 70411},
    {71707, 71710, 70411},
    {71711, 71711, 70180},
    {71712, 71712, 70202},
    {71713, 71713, 70500},
    {71801, 71801, 72001},
    {71803, 71803, 70500},
    {71804, 71804, 70500},
    {71805, 71805, 70202},
    {71806, 71806, 70202},
    {71902, 71918, 70051},
    {71919, 71919, 70180},
    {71920, 71920, 70051},
    {71921, 71921, 70401},
    {72001, 72001, 70237},
    {72002, 72002, 70018},
    {72003, 72003, 70019},
    {72004, 72004, 70180},
    {72005, 72005, 70180},
    {72101, 72101, 70213},
    {72103, 72103, 70221},
    {72105, 72105, 70021},
    {72106, 72106, 70550},
    {72107, 72107, 70551},
    {72108, 72108, 70181},
    {72109, 72109, 70016},
    {72110, 72110, 70180},
    {72111, 72111, 70180},
    {72113, 72113, 70220},
    {72114, 72114, 70233},
    {72116, 72116, 70180},
    {72117, 72117, 70211},
    {72118, 72118, 70037},
    {72119, 72119, 70400},
    {72120, 72120, 70220},
    {72121, 72121, 70239},
    {72122, 72122, 70180},
    {72123, 72123, 70018},
    {72125, 72125, 70214},
    {72126, 72126, 70100},
    {72128, 72128, 70240},
    {72129, 72129, 70180},
    {72130, 72130, 70304},
    {72131, 72131, 70017},
    {72132, 72132, 70056},
    {72133, 72133, 70017},
    {72134, 72134, 70305},
    {72135, 72135, 70306},
    {72136, 72136, 70016},
    {72201, 72201, 70224},
    {72202, 72202, 70227},
    {72203, 72203, 70225},
    {72204, 72204, 70226},
    {72205, 72205, 70224},
    {72206, 72206, 70228},
    {72301, 72301, 70500},
    {72302, 72302, 70501},
    {72303, 72306, 70500},
    {72307, 72307, 70802},
    {72308, 72308, 70801},
    {72309, 72309, 70800},
    {72310, 72310, 70803},
    {72311, 72311, 70408},
    {72312, 72312, 70500},
    {72313, 72313, 70180},
    {72314, 72317, 70500},
    {72318, 72318, 70009},
    {72319, 72319, 70232},
    {72320, 72320, 70500},
    {72321, 72321, 70198},
    {72322, 72322, 70407},
    {72323, 72323, 70299},
    {72324, 72324, 72000},
    {72327, 72327, 70401},
    {72328, 72328, 70500},
    {72330, 72330, 70204},
    {72331, 72331, 70500},
    {72332, 72332, 70500},
    {72333, 72333, 73000},
    {72334, 72334, 73000},
    {72335, 72335, 73050},
    {72336, 72336, 73050},
    {72337, 72337, 73000},
    {72339, 72339, 70180},
    {72340, 72340, 74015},
    {72341, 72341, 70180},
    {72342, 72342, 70407},
    {72343, 72343, 70180},
    {72344, 72344, 70220},
    {72345, 72345, 74018},
    {72347, 72347, 74034},
    {72348, 72348, 70500},
    {72349, 72349, 70501},
    {72351, 72351, 70180},
    {72352, 72352, 73000},
    {72353, 72353, 70412},
    {72355, 72355, 70500},
    {72358, 72358, 70500},
    {72359, 72359, 74035},
    {72360, 72360, 70501},
    {72401, 72403, 70500},
    {72501, 72501, 70031},
    {72502, 72502, 70034},
    {72514, 72514, 70229},
    {72515, 72515, 70035},
    {72516, 72518, 70032},
    {72519, 72519, 70407},
    {72520, 72520, 70033},
    {72603, 72605, 70180},
    {72606, 72606, 73100},
    {72701, 72701, 73000},
    {72801, 72801, 73001},
    {72802, 72802, 70100},
    {72803, 72803, 70100},
    {72804, 72804, 70010},
    {72805, 72805, 70015},
    {72806, 72806, 70022},
    {72807, 72807, 70700},
    {72808, 72808, 70409},
    {72810, 72810, 73001},
    {72813, 72813, 70180},
    {72814, 72814, 70180},
    {72815, 72815, 70710},
    {72816, 72816, 73002},
    {72817, 72817, 70407},
    {72901, 72901, 70500},
    {72902, 72902, 70500},
    {72903, 72903, 70581},
    {72904, 72904, 70580},
    {73201, 73204, 74000},
    {73205, 73205, 74001},
    {73206, 73206, 74002},
    {73208, 73208, 70407},
    {73209, 73209, 74004},
    {73211, 73211, 74012},
    {73212, 73212, 74013},
    {73225, 73225, 70407},
    {73226, 73226, 70407},
    {73227, 73227, 74014},
    {73228, 73228, 74016},
    {73229, 73229, 70407},
    {73230, 73232, 74030},
    {73233, 73233, 74018},
    {73234, 73234, 70407},
    {73235, 73235, 74004},
    {73236, 73238, 74020},
    {73239, 73239, 73995},
    {73240, 73240, 73995},
    {73241, 73241, 74020},
    {73242, 73242, 70180},
    {73247, 73247, 70220},
    {73248, 73248, 70180},
    {73249, 73249, 70180},
    {73250, 73250, 74000},
    {73251, 73251, 74004},
    {73252, 73252, 74000},
    {73253, 73253, 74000},
    {73256, 73256, 74001},
    {73259, 73259, 70501},
    {73260, 73260, 74003},
    {73262, 73262, 75100},
    {73263, 73263, 75101},
    {73264, 73264, 75102},
    {73265, 73265, 75103},
    {73266, 73266, 75105},
    {73267, 73267, 75104},
    {73268, 73268, 70407},
    {73269, 73269, 70198},
    {73270, 73270, 74008},
    {73301, 73301, 74001},
    {73302, 73302, 74001},
    {73303, 73317, 74030},
    {73318, 73327, 74031},
    {73328, 73328, 70180},
    {73330, 73333, 70501},
    {73334, 73334, 74031},
    {73335, 73335, 74031},
    {73336, 73336, 74030},
    {73337, 73337, 74030},
    {73338, 73338, 74032},
    {73339, 73339, 74032},
    {73340, 73346, 74030},
    {73347, 73347, 74032},
    {73348, 73354, 74030},
    {73355, 73355, 70180},
    {73356, 73359, 74030},
    {73366, 73366, 74030},
    {73367, 73367, 74030},
    {73368, 73368, 74031},
    {73369, 73369, 74032},
    {73370, 73370, 74030},
    {73371, 73371, 74030},
    {73372, 73376, 74032},
    {73501, 73501, 76001},
    {73502, 73502, 76002},
    {73503, 73503, 76003},
    {73504, 73504, 76004},
    {73505, 73505, 70012},
    {73515, 73515, 76004},
    {73516, 73516, 76006},
    {73517, 73517, 76006},
    {73518, 73518, 76007},
    {73519, 73519, 76007},
    {73604, 73604, 74030},
    {73605, 73605, 74030},
    {73800, 73800, 73999},
    {73801, 73801, 73999},
    {73802, 73802, 74001},
    {73803, 73803, 75200},
    {73805, 73805, 74001},
    {73806, 73806, 70407},
    {73807, 73807, 75200},
    {73911, 73911, 74030},
    {73914, 73914, 74001},
    {74100, 74100, 76005},
    {74101, 74101, 70407},
    {74200, 74204, 73999},
    {74302, 74302, 74018},
    {74308, 74308, 70407},
    {74401, 74401, 70500},
    {74402, 74402, 70500},
    {28000001, 28000001, 70350},
    {28000002, 28000002, 70208},
    {28000004, 28000004, 70350},
    {56000001, 56000001, 70209},
};

constexpr unsigned int kQB_LEGACY_BASE = 70000;

bool ErreursQB_bEstDuMoteur(const CXError* pclError) {
  const wchar_t* psz = pclError->pszGetModName();
  return psz != nullptr && ::wcscasecmp(psz, gstMyModuleInfo7.pszFileName) == 0;
}

}  // namespace

void QBAddReferenceIE(CXError* pclError, unsigned int a, unsigned int b) {
  const wchar_t* pszNomCourt = CModuleCourant::pszGetNomCourt();
  wchar_t szReference[kTAILLE_REFERENCE_IE];
  const int n = snwprintfWin(szReference, kTAILLE_REFERENCE_IE, kFORMAT_REFERENCE_IE, pszNomCourt, a, b, pszNomCourt,
                             CModuleCourant::pszGetVersion());
  if (n > 0) pclError->AddDebugMessageNoFormat(szReference);
}

void xThrowError(CXError* pclError, signed char /*bUnused*/) {
  _CXErrorModule7 cl;
  if (pclError != nullptr) cl.Copy(*pclError);
  throw cl;
}

void __xThrowErrorSignature(const char* pszSignature, unsigned int a, unsigned int b, unsigned int nCode, ...) {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorListSignature(&gstMyModuleInfo7, nCode, pszSignature, args);
  va_end(args);
  QBAddReferenceIE(&cl, a, b);
  throw cl;
}

void __xThrowErrorInfoSignature(const char* pszSignature, int nInfoKind, const void* pInfo, unsigned int a, unsigned int b,
                             unsigned int nCode, ...) {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorListSignature(&gstMyModuleInfo7, nCode, pszSignature, args);
  va_end(args);
  QBAddReferenceIE(&cl, a, b);
  cl.AddInfo(static_cast<CXError::eERRORINFOTYPE>(nInfoKind), pInfo);
  throw cl;
}

void __xThrowErrorDebugSignature(const char* pszSignature, const wchar_t* pszDebug, unsigned int nCode, ...) {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorListSignature(&gstMyModuleInfo7, nCode, pszSignature, args);
  va_end(args);
  if (pszDebug != nullptr) cl.AddDebugMessageNoFormat(pszDebug);
  throw cl;
}

void __xThrowErrorMessageSignature(const char* pszSignature, unsigned int nMessage, const wchar_t* pszDebug, unsigned int nCode,
                                ...) {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorListSignature(&gstMyModuleInfo7, nCode, pszSignature, args);
  va_end(args);
  if (pszDebug != nullptr) cl.AddDebugMessageNoFormat(pszDebug);
  cl.AddUserMessage(&gstMyModuleInfo7, nMessage);
  throw cl;
}

void __xThrowErrorCauseSignature(const char* pszSignature, unsigned int a, unsigned int b, const CXError* pclCause,
                              unsigned int nCode, ...) {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nCode);
  cl.SetUserErrorListSignature(&gstMyModuleInfo7, nCode, pszSignature, args);
  va_end(args);
  QBAddReferenceIE(&cl, a, b);
  if (pclCause != nullptr) {
    CXError clCause(*pclCause);
    clCause.DeleteAllSubError();
    cl.AddSubErrorNoUserMessage(&clCause);
    for (int i = 0; i < pclCause->nGetNbSubError(); ++i) cl.AddSubErrorNoUserMessage(pclCause->pclGetSubError(i));
  }
  throw cl;
}

bool __bSetErrorForKLSignature(const char* pszSignature, CXError* pclError, unsigned int a, unsigned int b, unsigned int nCode,
                            ...) {
  if (pclError == nullptr) return false;
  va_list args;
  va_start(args, nCode);
  pclError->SetUserErrorListSignature(&gstMyModuleInfo7, nCode, pszSignature, args);
  va_end(args);
  QBAddReferenceIE(pclError, a, b);
  __nTransformUserErrorCodeForUser(pclError);
  return false;
}

bool bSetErrorForKL_And_RetFALSE(CXError* pclSource, CXError* pclTarget) {
  if (pclTarget == nullptr) return false;
  if (pclSource != nullptr && pclSource != pclTarget) pclTarget->Copy(*pclSource);
  __nTransformUserErrorCodeForUser(pclTarget);
  return false;
}

bool bSetGPFForKL_And_RetFALSE(unsigned int a, unsigned int b, CXError* pclError) {
  if (pclError == nullptr) return false;
  pclError->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(pclError, a, b);
  pclError->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  __nTransformUserErrorCodeForUser(pclError);
  return false;
}

unsigned int __nTransformSystemErrorCodeForUser(unsigned int nSystemError) {
  switch (nSystemError) {
    case 2:   // ENOENT
    case 20:  // ENOTDIR
      return 70003;
    case 23:  // ENFILE
    case 24:  // EMFILE
    case 28:  // ENOSPC
      return 70009;
    case 13:  // EACCES
    case 30:  // EROFS
      return 70152;
    case 12:  // ENOMEM
      return 70151;
    default: return 70150;
  }
}

unsigned int __nGetUserErrorCodeFromInternalUserErrorCode(unsigned int nCode, unsigned int nSystemError) {
  if (nCode == 0) return __nTransformSystemErrorCodeForUser(nSystemError);
  const auto* pFin = std::end(gstTraductionQB);
  const auto* p = std::upper_bound(std::begin(gstTraductionQB), pFin, nCode,
                                   [](unsigned int n, const STTraductionQB& st) { return n < st.nDebut; });
  if (p == std::begin(gstTraductionQB)) return kQB_ERREUR_INCONNUE;
  --p;
  return nCode <= p->nFin ? p->nUtilisateur : kQB_ERREUR_INCONNUE;
}

unsigned int __nGetUserErrorCodeFromInternalUserErrorCode(const CXError* pclError) {
  return __nGetUserErrorCodeFromInternalUserErrorCode(pclError->nGetUserErrorCode(), pclError->dwGetSystemErrorCode());
}

unsigned int __nGetUserErrorCodeForUser(const CXError* pclError) {
  const unsigned int n = pclError->nGetUserErrorCode();
  if (!ErreursQB_bEstDuMoteur(pclError) && !__bErrorManagedByQB(n)) return n;
  return __nGetUserErrorCodeFromInternalUserErrorCode(pclError);
}

unsigned int __nTransformUserErrorCodeForUser(CXError* pclError) {
  const unsigned int n = __nGetUserErrorCodeForUser(pclError);
  pclError->SetUserErrorCode(n);
  pclError->SetUserErrorCode55(n - kQB_LEGACY_BASE);
  return n;
}

bool __bIntegrityError(unsigned int n) { return n == 70015; }
bool __bDuplicatesError(unsigned int n) { return n == 70010; }
bool __bLockError(unsigned int n) { return n == 70100; }
bool __bDatabaseLockError(unsigned int n) { return n == 74011; }
bool __bDeconnectQBSQLError(unsigned int n) { return n == 74000; }
bool __bDeconnectNAError(unsigned int n) { return n == 73002; }
bool __bDescriptionChangedError(unsigned int n) { return n == 70017; }
bool __bPasswordError(unsigned int n) { return n == 70022; }
bool __bReindexeError(unsigned int n) { return n == 70720; }
bool __bNeedItemValueError(unsigned int n) { return n == 70710; }
bool __bAnalysisPasswordError(unsigned int n) { return n == 71038; }
bool __bModificationError(unsigned int n) { return n == 70700; }
bool __bErrorNotTested(unsigned int n) { return n >= 70800 && n <= 70803; }

bool __bErrorNeedIndexing(unsigned int n) {
  return n == 70012 || n == 70046 || n == 70052 || n == 70302 || n == 70303 || n == 70314;
}

bool bLockErrorCode(unsigned int n) { return n == 70909 || (n >= 71301 && n <= 71313) || n == 72802 || n == 72803; }

bool bLockRecordErrorCode(unsigned int n) {
  return n == 71308 || n == 71309 || n == 71311 || n == 71313 || n == 72803;
}

bool __bErrorManagedByQB(unsigned int n) {
  return n == 0 || n == 28000001 || n == 28000002 || n == 28000004 || n == 56000001;
}

bool __bIsFileNotFound(unsigned int nSystemError) { return nSystemError == 2 || nSystemError == 20; }

}  // namespace vj
