#include "sql/module/ModuleBase28.h"

#include "db/items/CInfoType.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/CSQLFilterManager.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/Alea.h"
#include "sql/module/CSqlSauve.h"
#include "sql/parser/SectionCritique.h"
#include "util/errors/MessageResources.h"
#include "util/module/CBaseExecutionDLL.h"

namespace vj {

// A plain module base: the common execution object, no start or end run by
// the common entries (the library's bInitLibrary and TermLibrary are its
// own, below) and no proxy tables (DeclareProxy gives four zeroes).
extern const STModuleBase gstModuleBase28 = {
    nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0,
};

namespace {

// The handshake's callers: the engine, then the native drivers.
constexpr int kSQL_MOTEUR = 7;
constexpr int kSQL_VERSION_MOTEUR = 74;
constexpr int kSQL_VERSION_PILOTES = 33;
constexpr int kSQL_PILOTES[] = {15, 16, 17, 32, 33, 34, 35, 38, 39, 47, 49, 50, 57, 74, 76, 101};

}  // namespace

bool bInitLibrary28() {
  // No engine has bound this start yet: a pointer left by a load that
  // ended without this library's end (the statics outlive an unload) is
  // no engine's of this start.
  CSQLManager::ms_piQBUtil.store(nullptr, std::memory_order_release);
  DLLRES_bInit(nullptr, 0);
  SectionCritique_Init();
  TYPERUB_Init(true);
  nInitRand();
  return true;
}

void TermLibrary28() {
  CBaseExecutionDLL::s_TermineDLL();
  // The utility object belongs to the engine that bound this library, and
  // dies with it when the library shop unloads both; the library's code
  // and statics may stay mapped past the unload (another load still holds
  // them), so the pointer kept would be read by the next engine's
  // statements, which hands its own object to a library that keeps the
  // first non-null one.
  CSQLManager::ms_piQBUtil.store(nullptr, std::memory_order_release);
  SectionCritique_Term();
  TYPERUB_Term();
  DLLRES_Term();
}

bool bDLLCompatible28(int nComposante, unsigned int nVersion, int* pnReponse) {
  int nNotre = 0;
  if (nComposante == kSQL_MOTEUR) {
    nNotre = kSQL_VERSION_MOTEUR;
  } else {
    for (int n : kSQL_PILOTES) {
      if (n == nComposante) nNotre = kSQL_VERSION_PILOTES;
    }
  }
  if (nNotre == 0) return false;
  if (pnReponse != nullptr) *pnReponse = nNotre;
  return nVersion > static_cast<unsigned int>(nNotre - 1);
}

void* pQueryProxy28(int nObjet) {
  switch (nObjet) {
    case kOBJETSQL_SQL_SAUVE:
      return static_cast<ISqlSauve*>(new CSqlSauve());
    case kOBJETSQL_REQUETE_MANAGER:
      return static_cast<IRequeteManager*>(new CRequeteManager());
    case kOBJETSQL_SQL_MANAGER:
      return static_cast<ISQLManager*>(new CSQLManager());
    case kOBJETSQL_FILTER_MANAGER:
      return static_cast<ISQLFilterManager*>(new CSQLFilterManager());
    default:
      return nullptr;
  }
}

}  // namespace vj
