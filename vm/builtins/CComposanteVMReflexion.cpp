// Reflection, variable and control built-ins: the type number of a value
// as the language numbers it (TypeVariable) or as the machine does
// (TypeVar), whether an object has a property, the type definition object
// of a value or of a class named, the binary content of a value, the
// conversion of a variant in place, the reset of a variable, new font
// descriptions, and the control functions that the components serving
// controls implement: ChampSupprime and ChampClone are redirected to the
// component of the control's family with the same arguments.
#include <array>
#include <cstdint>
#include <new>

#include "include/IObjetComposante.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CKLBIN.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CGestPOO.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/utilities/CDescPolice.h"

namespace vj {

namespace {

constexpr int kNB_TYPES = 153;  // the correspondence covers the type codes 0 to 152

// The table is filled at compile time and starts out all zero, so a code with no assignment here
// maps to 0. Several codes share one number (8 and 15 both give 3), so the mapping cannot be
// reversed. The element type must stay signed because code 152 maps to -1. An index past the end
// of the array would stop the compilation.
constexpr std::array<i8, kNB_TYPES> kTypeVariable = [] {
  std::array<i8, kNB_TYPES> t{};
  t[1] = t[2] = 17;
  t[3] = 2;
  t[4] = 4;
  t[7] = 1;
  t[8] = t[15] = 3;
  t[10] = 18;
  t[11] = 6;
  t[12] = 8;
  for (int i = 17; i <= 25; ++i) t[static_cast<std::size_t>(i)] = 12;
  t[35] = 13;
  t[36] = t[37] = 20;
  t[81] = 12;
  t[128] = t[129] = t[134] = 12;
  t[152] = -1;
  return t;
}();

// Five separate bits, of which one is enough: the test in s_nTypeVar compares the masked options
// with zero, so options equal to 0x80 already pass.
constexpr u32 kOPTIONS_TEXTE_8BITS = 0x89082;

// The redirections of the control functions by family: (component,
// function) of ChampSupprime, then of ChampClone.
struct STRedirection {
  int nFamille;
  int nComposanteSupprime;
  int nFonctionSupprime;
  int nComposanteClone;
  int nFonctionClone;
};
// The rows are positional and follow the field order of STRedirection. The first row reads: family
// 0, suppression by function 235 of component 1, cloning by function 196 of component 1.
constexpr STRedirection gtabRedirection[] = {{0, 1, 235, 1, 196}, {1, 31, 321, 31, 322}, {2, 21, 16, 21, 14}};

}  // namespace

// The range is tested before the cast, since a negative code would become a huge index. A result
// of 0 means either a code out of range or one the table leaves unset; the caller cannot tell them
// apart.
i32 CComposanteVM::s_nTypeVariable(int nType) {
  return nType >= 0 && nType < kNB_TYPES ? kTypeVariable[static_cast<std::size_t>(nType)] : 0;
}

// Depends on its three arguments alone. Codes without a case come back unchanged, including values
// outside the range that s_nTypeVariable accepts.
i32 CComposanteVM::s_nTypeVar(int nType, bool bCaractere8Bits, u32 nOptionsModule) {
  switch (nType) {
    case 14:
      return 8;
    case 18:
      return 19;
    // The one code that needs both the flag and an option bit. With the flag set and options 0x80
    // it gives 19, with the flag set and options 0 it gives 16, whereas code 121 gives 19 on the
    // flag alone.
    case 110:
      return bCaractere8Bits && (nOptionsModule & kOPTIONS_TEXTE_8BITS) != 0 ? 19 : 16;
    case 121:
    case 122:
    case 126:
    case 127:
    case 130:
    case 131:
      return bCaractere8Bits ? 19 : 16;
    case 128:
      return 24;
    case 129:
      return 25;
    case 134:
      return 20;
    default:
      return nType;
  }
}

i32 CComposanteVM::TypeVariable() {
  CVM* pclVM = __pclVMAppel();
  return pclVM != nullptr ? s_nTypeVariable(pclVM->nTypeVariable()) : 0;
}

i32 CComposanteVM::TypeVar() {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return 0;
  return s_nTypeVar(pclVM->nTypeVariable(), pclVM->vbCompatibleAlgo16(), CInformationDLL::ms_dwOptions);
}

// The status of bContenuBinaire is not passed on: the caller receives cl in whatever state the
// call left it, and a failure can be seen only through the component's error. Without a machine,
// cl is returned as constructed.
CKLBIN CComposanteVM::Convert() {
  CKLBIN cl;
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr) pclVM->bContenuBinaire(&cl, pclGetError());
  return cl;
}

// False covers both a missing machine and a conversion that failed. The built-in table takes nType
// from parameter 1, not parameter 0.
bool CComposanteVM::VariantConvertit(int nType) {
  CVM* pclVM = __pclVMAppel();
  return pclVM != nullptr && pclVM->bConversionVariant(static_cast<unsigned int>(nType), pclGetError());
}

// The machine gives two answers, whether the call worked and whether the name was found. Both must
// be positive for true, so false alone does not prove that the name is absent. A null name is
// looked up as an empty one.
bool CComposanteVM::ChampExiste(const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  signed char bExiste = 0;
  if (pclVM == nullptr || !pclVM->bChampExiste(pszNom != nullptr ? pszNom : L"", &bExiste, pclGetError())) return false;
  return bExiste != 0;
}

// The result is the value the machine writes to bAncien, not the success of the call; a failed
// call also gives false.
bool CComposanteVM::ChampSansEspace(int nIndice) {
  CVM* pclVM = __pclVMAppel();
  signed char bAncien = 0;
  if (pclVM == nullptr || !pclVM->bChampSansEspace(nIndice, bAncien, pclGetError())) return false;
  return bAncien != 0;
}

// Rewrites the call record in place and leaves its parameter count alone, which is how the target
// function gets the same arguments. For family 2 with bSupprime false, the record becomes
// component 21, function 14. If no row matches, neither the record nor the error is touched and
// the result is false.
bool CComposanteVM::s_bRedirigeChamp(int nFamille, bool bSupprime, STKLAppel* pst, CXError* pclErreur) {
  if (pst == nullptr || pclErreur == nullptr) return false;
  for (const STRedirection& st : gtabRedirection) {
    if (st.nFamille != nFamille) continue;
    pst->nComposante = bSupprime ? st.nComposanteSupprime : st.nComposanteClone;
    pst->nFonction = bSupprime ? st.nFonctionSupprime : st.nFonctionClone;
    // The level is set only once a row has matched, together with the new target.
    pclErreur->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(CVM::kNIVEAU_SANS_RESULTAT));
    return true;
  }
  return false;
}

// ---- Properties, definitions, variables, fonts ----------------------------------------------

CGeneriqueObjet* CComposanteVM::__pclGetVariable(CSLevel* pclNiveau) {
  // The type mask must be checked before the pointer is read, because the static_cast below
  // verifies nothing. The object's own type is then checked too, so other kinds of object give
  // null.
  if (pclNiveau == nullptr || pclNiveau->wGetTypeMasque() != CSLevel::kTYPE_OBJET) return nullptr;
  auto* pcl = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
  return pcl != nullptr && pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE ? pcl : nullptr;
}

bool CComposanteVM::ProprieteExiste(CSLevel* pclObjet, const wchar_t* pszNom) {
  if (pclObjet == nullptr) return false;
  CProprieteExiste cl(__pclVMAppel(), pclGetError(), pszNom != nullptr ? pszNom : L"");
  // The operation object carries the name in and the answer out; the level applies it to the value
  // it holds.
  pclObjet->OperationReflexion(cl);
  return cl.dwGetReponse() != 0;
}

CObjetDefinitionType* CComposanteVM::RecupereDefinition(CSLevel* pclValeur) {
  CConstructeurDefinitionType cl(__pclVMAppel(), pclGetError());
  // A null level is not an early exit: the builder is then asked for a definition without having
  // visited a value.
  if (pclValeur != nullptr) pclValeur->OperationReflexion(cl);
  return cl.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
}

CObjetDefinitionType* CComposanteVM::RecupereDefinitionType(const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  if (pclContexte == nullptr) return nullptr;
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  // The name is tried as a class first, then as a structure to load. dynamic_cast turns a null or
  // an object of another kind into null, so both cases fall through to the second attempt.
  CKLClass* pclClasse = dynamic_cast<CKLClass*>(pclContexte->pclGetClasse(psz, pclVM, pclGetError()));
  if (pclClasse == nullptr) {
    CGestPOO* pclGest = pclContexte->pclGetGestPOO();
    pclClasse = pclGest != nullptr ? dynamic_cast<CKLClass*>(pclGest->pclChargeStructure(psz)) : nullptr;
    if (pclClasse == nullptr) return nullptr;  // the class lookup's error stays
  }
  // A structure is found only after the class lookup has failed, and that lookup may have left an
  // error. It is cleared here, before the builder receives the error object, so that a successful
  // search does not report it.
  RAZError();
  CDefinitionTypeClasse* pclDefinition = pclClasse->pclGetDefinitionType();
  CConstructeurDefinitionType cl(pclVM, pclGetError());
  cl.SetDefinition(pclDefinition != nullptr ? pclDefinition->pclGetObjetDefinition() : nullptr);
  return cl.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
}

void CComposanteVM::VariableRAZ(CSLevel* pclVariable) {
  constexpr int kRAZ_VARIABLE = 2;
  // A level that does not hold a variable object is ignored without raising an error.
  if (CGeneriqueObjet* pcl = __pclGetVariable(pclVariable)) pcl->vbRAZMemoire(kRAZ_VARIABLE, __pclVMAppel(), pclGetError());
}

CDescPolice* CComposanteVM::PoliceCree(const wchar_t* pszNom, int nTaille, int nStyle, int nCouleur, int nAngle) {
  // The nothrow form is what makes the null test below meaningful: a plain new would throw instead
  // of reaching RaiseError. The object is returned without a reference being added, which is left
  // to the caller.
  auto* pcl = new (std::nothrow) CDescPolice();
  if (pcl == nullptr) {
    RaiseError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  pcl->SetNom(pszNom);
  pcl->SetTaille(nTaille);
  pcl->SetAttributs(static_cast<u32>(nStyle));
  pcl->SetCouleur(nCouleur);
  pcl->SetAngle(nAngle);
  return pcl;
}

namespace {

// The call is made again as the function of the control's family with the
// same arguments; a family that no component serves ends the call as it is.
void Redirige(CVM* pclVM, STKLAppel* pst, CXError* pclErreur, bool bSupprime) {
  if (pclVM == nullptr || pst == nullptr) return;
  // Only the low 16 bits of nNbParametre are used as the count, so 0x10002 would be passed as 2.
  CComposanteVM::s_bRedirigeChamp(pclVM->nGetFamilleObjetPremierParametre(pst->nNbParametre & 0xFFFF, pclErreur),
                                  bSupprime, pst, pclErreur);
}

}  // namespace

void CComposanteVM::ChampSupprime() { Redirige(__pclVMAppel(), pstGetAppelCourant(), pclGetError(), true); }

void CComposanteVM::ChampClone() { Redirige(__pclVMAppel(), pstGetAppelCourant(), pclGetError(), false); }

namespace {

constexpr u32 kCODE_DEFINITION = 111;  // a component object
constexpr u32 kCODE_POLICE = 65;

// Hands the definition's reference over to the result, whose release function drops it later. A
// null definition still sets the result, with a null pointer.
void Definition(CAppelIntegre& cl, CObjetDefinitionType* pcl) {
  IObjetComposante* pi = pcl != nullptr ? pcl->vpiGetObjetComposante() : nullptr;
  // Without an interface the result has nothing to release, so the reference is dropped here or it
  // would leak.
  if (pi == nullptr && pcl != nullptr) pcl->vRelease();
  // The release function casts the void pointer back to IObjetComposante, so pi must be stored and
  // not pcl: the two addresses may differ.
  cl.clResultat().SetObjet(pi, kCODE_DEFINITION, [](void* p) { static_cast<IObjetComposante*>(p)->vRelease(); });
}

// Each entry reads its parameters by index from 0, calls the component and stores the result.
// ChampSupprime, ChampClone and VariableRAZ store none.
const STMethodeIntegree gtabReflexion[] = {
    {"TypeVariable", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().TypeVariable()); }},
    {"TypeVar", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().TypeVar()); }},
    {"Convert", [](CAppelIntegre& cl) { cl.clResultat().SetBinaire(cl.clComposante().Convert()); }},
    {"VariantConvertit",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().VariantConvertit(cl.nEntier(1))); }},
    {"ChampExiste", [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ChampExiste(cl.pszTexte(0))); }},
    {"ChampSansEspace", [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ChampSansEspace(cl.nEntier(0))); }},
    {"ChampSupprime", [](CAppelIntegre& cl) { cl.clComposante().ChampSupprime(); }},
    {"ChampClone", [](CAppelIntegre& cl) { cl.clComposante().ChampClone(); }},
    {"ProprieteExiste",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().ProprieteExiste(cl.pclNiveau(0), cl.pszTexte(1))); }},
    // The definition goes to the machine as the component object it is.
    {"RecupereDefinition", [](CAppelIntegre& cl) { Definition(cl, cl.clComposante().RecupereDefinition(cl.pclNiveau(0))); }},
    {"RecupereDefinitionType",
     [](CAppelIntegre& cl) { Definition(cl, cl.clComposante().RecupereDefinitionType(cl.pszTexte(0))); }},
    {"VariableRAZ", [](CAppelIntegre& cl) { cl.clComposante().VariableRAZ(cl.pclNiveau(0)); }},
    {"PoliceCree",
     [](CAppelIntegre& cl) {
       CDescPolice* pcl = cl.clComposante().PoliceCree(cl.pszTexte(0), cl.nEntier(1), cl.nEntier(2), cl.nEntier(3),
                                                        cl.nEntier(4));
       // PoliceCree adds no reference, so one is taken before the result gets the object; it
       // balances the dwRelease in the release function.
       if (pcl != nullptr) pcl->dwAddRef();
       cl.clResultat().SetObjet(pcl, kCODE_POLICE, [](void* p) { static_cast<CDescPolice*>(p)->dwRelease(); });
     }},
};

}  // namespace

// The span points at a static array, so it stays valid after the return.
std::span<const STMethodeIntegree> MethodesReflexion() { return gtabReflexion; }

}  // namespace vj
