// The machine's value services for the database properties (the engine's
// family 1) of variables of the database types: a query's data source (20,
// 134: by its name, through the machine's database context), a file, item
// or link description (53, 54, 55: the description object the variable
// holds) and a connection description (70, through the database context).
// A value read is stored into the slot converted to the property's
// declared type; a value written is first converted to it.
#include "include/INAConnectionDescription.h"
#include "include/IQBDescription.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CCommonProperty.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_ANY = 31;

// The declared type of a property of the engine's family (null flag off);
// a property the registry does not know is taken as the value comes.
u16 wTypeDeclare(int nPropriete) {
  const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetPropriete(FAMILLEPROP_QB, nPropriete);
  return pcl != nullptr ? static_cast<u16>(pcl->clGetType().wGetType() & 0xFEFF) : kTYPE_ANY;
}

}  // namespace

bool CServicesValeurVM::s_bProprieteQB(bool bEcrit, u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice,
                                       int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wDeclare = wTypeDeclare(nPropriete);
  CAny clValeur;
  if (bEcrit && !pclNiveau->bGetValeurProprieteAny(clValeur, wDeclare, pclVM, pclErreur)) return false;
  bool b = false;
  switch (wType) {
    case 20:
    case 134: {
      CExecContexteQB* pclContexte = pclVM != nullptr ? pclVM->pclCreeContexteQB(pclErreur) : nullptr;
      if (pclContexte == nullptr) return false;
      const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
      b = bEcrit ? pclContexte->bSetProprieteSource(psz, nPropriete, clValeur, pclVM, pclErreur)
                 : pclContexte->bGetProprieteSource(psz, nPropriete, clValeur, pclVM, pclErreur);
      if (!b) {
        // The engine's error stays; without one the source is named.
        if (pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_DONNEES, psz);
          pclErreur->AddDebugMessageNoFormat(bEcrit ? L"CVariable::__bSetPropriete sur source de donnees"
                                                    : L"CVariable::__bGetPropriete sur source de donnees");
        }
        return false;
      }
      break;
    }
    case 53:
    case 54:
    case 55: {
      auto* pi = static_cast<IQBDescription*>(pObjet);
      if (pi == nullptr) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, L"");
        return false;
      }
      b = bEcrit ? pi->bSetProperty(nIndice, nPropriete, &clValeur, pclErreur)
                 : pi->bGetProperty(nIndice, nPropriete, &clValeur, pclErreur);
      if (!b) return false;
      break;
    }
    case 70: {
      CExecContexteQB* pclContexte = pclVM != nullptr ? pclVM->pclCreeContexteQB(pclErreur) : nullptr;
      if (pclContexte == nullptr) return false;
      auto* piConnexion = static_cast<INAConnectionDescription*>(pObjet);
      b = bEcrit ? pclContexte->bSetProprieteConnexion(piConnexion, nPropriete, clValeur, pclVM, pclErreur)
                 : pclContexte->bGetProprieteConnexion(piConnexion, nPropriete, clValeur, pclVM, pclErreur);
      if (!b) return false;
      break;
    }
    default:
      return false;
  }
  return bEcrit || pclNiveau->bSetValeurProprieteAny(clValeur, wDeclare, pclVM, pclErreur);
}

}  // namespace vj
