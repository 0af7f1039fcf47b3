// Reflection, variable and control built-ins: the type number of a value
// as the language numbers it (TypeVariable) or as the machine does
// (TypeVar), the binary content of a value, the conversion of a variant in
// place, and the control functions that the components serving controls
// implement: ChampSupprime and ChampClone are redirected to the component
// of the control's family with the same arguments.
#include <array>

#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CKLBIN.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

namespace {

constexpr int kNB_TYPES = 153;  // the correspondence covers the type codes 0 to 152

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
constexpr STRedirection gtabRedirection[] = {{0, 1, 235, 1, 196}, {1, 31, 321, 31, 322}, {2, 21, 16, 21, 14}};

}  // namespace

i32 CComposanteVM::s_nTypeVariable(int nType) {
  return nType >= 0 && nType < kNB_TYPES ? kTypeVariable[static_cast<std::size_t>(nType)] : 0;
}

i32 CComposanteVM::s_nTypeVar(int nType, bool bCaractere8Bits, u32 nOptionsModule) {
  switch (nType) {
    case 14:
      return 8;
    case 18:
      return 19;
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

CKLBIN CComposanteVM::Convert() {
  CKLBIN cl;
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr) pclVM->bContenuBinaire(&cl, pclGetError());
  return cl;
}

bool CComposanteVM::VariantConvertit(int nType) {
  CVM* pclVM = __pclVMAppel();
  return pclVM != nullptr && pclVM->bConversionVariant(static_cast<unsigned int>(nType), pclGetError());
}

bool CComposanteVM::ChampExiste(const wchar_t* pszNom) {
  CVM* pclVM = __pclVMAppel();
  signed char bExiste = 0;
  if (pclVM == nullptr || !pclVM->bChampExiste(pszNom != nullptr ? pszNom : L"", &bExiste, pclGetError())) return false;
  return bExiste != 0;
}

bool CComposanteVM::ChampSansEspace(int nIndice) {
  CVM* pclVM = __pclVMAppel();
  signed char bAncien = 0;
  if (pclVM == nullptr || !pclVM->bChampSansEspace(nIndice, bAncien, pclGetError())) return false;
  return bAncien != 0;
}

bool CComposanteVM::s_bRedirigeChamp(int nFamille, bool bSupprime, STKLAppel* pst, CXError* pclErreur) {
  if (pst == nullptr || pclErreur == nullptr) return false;
  for (const STRedirection& st : gtabRedirection) {
    if (st.nFamille != nFamille) continue;
    pst->nComposante = bSupprime ? st.nComposanteSupprime : st.nComposanteClone;
    pst->nFonction = bSupprime ? st.nFonctionSupprime : st.nFonctionClone;
    pclErreur->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(CVM::kNIVEAU_SANS_RESULTAT));
    return true;
  }
  return false;
}

namespace {

// The call is made again as the function of the control's family with the
// same arguments; a family that no component serves ends the call as it is.
void Redirige(CVM* pclVM, STKLAppel* pst, CXError* pclErreur, bool bSupprime) {
  if (pclVM == nullptr || pst == nullptr) return;
  CComposanteVM::s_bRedirigeChamp(pclVM->nGetFamilleObjetPremierParametre(pst->nNbParametre & 0xFFFF, pclErreur),
                                  bSupprime, pst, pclErreur);
}

}  // namespace

void CComposanteVM::ChampSupprime() { Redirige(__pclVMAppel(), pstGetAppelCourant(), pclGetError(), true); }

void CComposanteVM::ChampClone() { Redirige(__pclVMAppel(), pstGetAppelCourant(), pclGetError(), false); }

namespace {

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
};

}  // namespace

std::span<const STMethodeIntegree> MethodesReflexion() { return gtabReflexion; }

}  // namespace vj
