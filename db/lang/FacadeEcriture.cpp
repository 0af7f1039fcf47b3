#include "db/component/CComposanteQuillbase.h"
#include "db/context/CKLRecord.h"
#include "db/context/CKLRecordItem.h"

// The record writing and locking functions of the language: each overload
// calls one engine context operation, the arguments it lacks given their
// fixed values (no file: null, the access used last; no record: 0, the
// current one; no options: 0x80, which the engine takes as none).

namespace vj {

namespace {
constexpr unsigned long long kECR_SANS_OPTION = 0x80;
constexpr unsigned int kECR_OPTIONS_MODIFIE_55 = 0x440;
constexpr int kECR_COPIE_SANS_OPTION = 0x1000;
constexpr int kECR_CODE_COPIE_55_NEUTRE = 7;
constexpr int kECR_BLOCAGE_DEFAUT = 0x80;
constexpr int kECR_MODE_NEUTRE = 1031;
constexpr int kECR_METHODE_DEFAUT = 1020;
constexpr int kECR_SANS_ELEMENT = -1;
// The result code of a dynamic value handed to the machine.
constexpr unsigned int kECR_RETOUR_VALEUR = 31;
unsigned int nOptionsEcriture(unsigned long long n) { return static_cast<unsigned int>(n); }
// The language object a Record or an item is, without a reference of its
// own: the machine holds the value for the time of the call.
IObjetBase* piObjet(CKLRecord* pcl) { return pcl != nullptr ? static_cast<CObjetComposanteBase*>(pcl) : nullptr; }
IObjetBase* piObjet(CKLRecordItem* pcl) {
  return pcl != nullptr ? static_cast<CObjetComposanteBase*>(pcl) : nullptr;
}
}  // namespace

// ---- adding, modifying, deleting, crossing out, writing

bool CComposanteQuillbase::HAjoute(const wchar_t* pszFichier, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAjoute(pszFichier, nOptionsEcriture(nOptions)); });
}
bool CComposanteQuillbase::HAjoute(const wchar_t* pszFichier) { return HAjoute(pszFichier, kECR_SANS_OPTION); }
bool CComposanteQuillbase::HAjoute() { return HAjoute(nullptr, kECR_SANS_OPTION); }
bool CComposanteQuillbase::HAjoute(const wchar_t* pszFichier, CKLRecord* pclEnregistrement,
                                   unsigned long long nOptions) {
  IObjetBase* piEnregistrement = piObjet(pclEnregistrement);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHAjouteDino(pszFichier, piEnregistrement, nOptionsEcriture(nOptions));
  });
}

bool CComposanteQuillbase::HModifie(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHModifieEx(pszFichier, llNumero, nOptionsEcriture(nOptions)); });
}
bool CComposanteQuillbase::HModifie(const wchar_t* pszFichier, long long llNumero) {
  return HModifie(pszFichier, llNumero, kECR_SANS_OPTION);
}
bool CComposanteQuillbase::HModifie(const wchar_t* pszFichier) { return HModifie(pszFichier, 0, kECR_SANS_OPTION); }
bool CComposanteQuillbase::HModifie() { return HModifie(nullptr, 0, kECR_SANS_OPTION); }
bool CComposanteQuillbase::HModifie_55(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHModifieEx(pszFichier, 0, kECR_OPTIONS_MODIFIE_55); });
}
bool CComposanteQuillbase::HModifie_55() { return HModifie_55(nullptr); }

bool CComposanteQuillbase::HSupprime(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHSupprimeEx(pszFichier, llNumero, nOptionsEcriture(nOptions)); });
}
bool CComposanteQuillbase::HSupprime(const wchar_t* pszFichier, long long llNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprime(pszFichier, llNumero); });
}
bool CComposanteQuillbase::HSupprime(const wchar_t* pszFichier) { return HSupprime(pszFichier, 0); }
bool CComposanteQuillbase::HSupprime() { return HSupprime(nullptr, 0); }

bool CComposanteQuillbase::HRaye(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRaye(pszFichier, llNumero, nOptionsEcriture(nOptions)); });
}
bool CComposanteQuillbase::HRaye(const wchar_t* pszFichier, long long llNumero) {
  return HRaye(pszFichier, llNumero, kECR_SANS_OPTION);
}
bool CComposanteQuillbase::HRaye(const wchar_t* pszFichier) { return HRaye(pszFichier, 0, kECR_SANS_OPTION); }
bool CComposanteQuillbase::HRaye() { return HRaye(nullptr, 0, kECR_SANS_OPTION); }

bool CComposanteQuillbase::HEcrit(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHEcrit(pszFichier, llNumero, nOptionsEcriture(nOptions)); });
}
bool CComposanteQuillbase::HEcrit(const wchar_t* pszFichier, long long llNumero) {
  return HEcrit(pszFichier, llNumero, kECR_SANS_OPTION);
}
bool CComposanteQuillbase::HEcrit(const wchar_t* pszFichier) { return HEcrit(pszFichier, 0, kECR_SANS_OPTION); }
bool CComposanteQuillbase::HEcrit() { return HEcrit(nullptr, 0, kECR_SANS_OPTION); }

// ---- the record buffer: reset, copies, key, items

bool CComposanteQuillbase::HRAZ(const wchar_t* pszFichier, const wchar_t* pszRubriques) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRAZ(pszFichier, pszRubriques); });
}
bool CComposanteQuillbase::HRAZ(const wchar_t* pszFichier) { return HRAZ(pszFichier, L"*"); }
bool CComposanteQuillbase::HRAZ() { return HRAZ(static_cast<const wchar_t*>(nullptr), L"*"); }

bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource,
                                       const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                       int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieEnreg(pszDestination, pszSource, const_cast<wchar_t*>(pszRubriquesDestination),
                            const_cast<wchar_t*>(pszRubriquesSource), nOptions);
  });
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource,
                                       const wchar_t* pszRubriquesDestination, int nOptions) {
  return HCopieEnreg(pszDestination, pszSource, pszRubriquesDestination, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource, int nOptions) {
  return HCopieEnreg(pszDestination, pszSource, nullptr, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource,
                                       const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource) {
  return HCopieEnreg(pszDestination, pszSource, pszRubriquesDestination, pszRubriquesSource, kECR_COPIE_SANS_OPTION);
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource,
                                       const wchar_t* pszRubriquesDestination) {
  return HCopieEnreg(pszDestination, pszSource, pszRubriquesDestination, nullptr, kECR_COPIE_SANS_OPTION);
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, const wchar_t* pszSource) {
  return HCopieEnreg(pszDestination, pszSource, nullptr, nullptr, kECR_COPIE_SANS_OPTION);
}
bool CComposanteQuillbase::HRAZ(CKLRecord* pclEnregistrement, const wchar_t* pszRubriques) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRAZDino(piObjet(pclEnregistrement), pszRubriques); });
}
bool CComposanteQuillbase::HRAZ(CKLRecordItem* pclRubrique) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRAZDino(piObjet(pclRubrique)); });
}

bool CComposanteQuillbase::HCopieEnreg(CKLRecord* pclDestination, CKLRecord* pclSource,
                                       const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                       int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieEnregDino(piObjet(pclDestination), piObjet(pclSource), pszRubriquesDestination,
                                pszRubriquesSource, static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HCopieEnreg(CKLRecord* pclDestination, CKLRecord* pclSource,
                                       const wchar_t* pszRubriquesDestination, int nOptions) {
  return HCopieEnreg(pclDestination, pclSource, pszRubriquesDestination, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(CKLRecord* pclDestination, CKLRecord* pclSource, int nOptions) {
  return HCopieEnreg(pclDestination, pclSource, nullptr, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, CKLRecord* pclSource,
                                       const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                       int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieEnregDino(pszDestination, piObjet(pclSource), pszRubriquesDestination, pszRubriquesSource,
                                static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, CKLRecord* pclSource,
                                       const wchar_t* pszRubriquesDestination, int nOptions) {
  return HCopieEnreg(pszDestination, pclSource, pszRubriquesDestination, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(const wchar_t* pszDestination, CKLRecord* pclSource, int nOptions) {
  return HCopieEnreg(pszDestination, pclSource, nullptr, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(CKLRecord* pclDestination, const wchar_t* pszSource,
                                       const wchar_t* pszRubriquesDestination, const wchar_t* pszRubriquesSource,
                                       int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieEnregDino(piObjet(pclDestination), pszSource, pszRubriquesDestination, pszRubriquesSource,
                                static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HCopieEnreg(CKLRecord* pclDestination, const wchar_t* pszSource,
                                       const wchar_t* pszRubriquesDestination, int nOptions) {
  return HCopieEnreg(pclDestination, pszSource, pszRubriquesDestination, nullptr, nOptions);
}
bool CComposanteQuillbase::HCopieEnreg(CKLRecord* pclDestination, const wchar_t* pszSource, int nOptions) {
  return HCopieEnreg(pclDestination, pszSource, nullptr, nullptr, nOptions);
}

int CComposanteQuillbase::HCopieEnreg_55(const wchar_t* pszDestination, const wchar_t* pszSource, int nIdentifiants) {
  return __xSortie(kECR_CODE_COPIE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHCopieEnreg_55(pn, pszDestination, pszSource, nIdentifiants != 0);
  });
}
int CComposanteQuillbase::HCopieEnreg_55(const wchar_t* pszDestination, const wchar_t* pszSource) {
  return HCopieEnreg_55(pszDestination, pszSource, 0);
}

bool CComposanteQuillbase::HChangeCle(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHChangeCle(pszFichier, pszCle, nOptionsEcriture(nOptions)); });
}
bool CComposanteQuillbase::HChangeCle(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HChangeCle(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HChangeCle(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HChangeCle(pszFichier, pszCle, kECR_SANS_OPTION);
}
bool CComposanteQuillbase::HChangeCle(const wchar_t* pszFichier) {
  return HChangeCle(pszFichier, nullptr, kECR_SANS_OPTION);
}

void CComposanteQuillbase::HRecupereEnregistrement(const wchar_t* pszFichier, const wchar_t* pszNom1,
                                                   const wchar_t* pszNom2, int nOptions) {
  CAny clValeur;
  if (IQBContextExtended* pi = piGetContexte()) {
    if (!pi->bHRecupereEnregistrementAU(&clValeur, pszFichier, pszNom1, pszNom2, static_cast<unsigned int>(nOptions)))
      __CoordinateError();
  }
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (pstAppel != nullptr && pstAppel->piVM != nullptr)
    pstAppel->piVM->RetourFonctionComposante(pstAppel->nNbParametre, &clValeur, kECR_RETOUR_VALEUR);
}

void CComposanteQuillbase::HRecupereEnregistrement(CKLRecord* pclEnregistrement, const wchar_t* pszNom1,
                                                   const wchar_t* pszNom2, int nOptions) {
  CAny clValeur;
  if (IQBContextExtended* pi = piGetContexte()) {
    if (!pi->bHRecupereEnregistrementAUDino(&clValeur, piObjet(pclEnregistrement), pszNom1, pszNom2,
                                            static_cast<unsigned int>(nOptions)))
      __CoordinateError();
  }
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (pstAppel != nullptr && pstAppel->piVM != nullptr)
    pstAppel->piVM->RetourFonctionComposante(pstAppel->nNbParametre, &clValeur, kECR_RETOUR_VALEUR);
}

CAny CComposanteQuillbase::HRecupereRubrique(const wchar_t* pszFichier, int nRubrique, int nElement) {
  CAny clValeur;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return clValeur;
  if (!pi->bHRecupereRubrique(&clValeur, pszFichier, static_cast<unsigned int>(nRubrique), nElement, nullptr))
    __CoordinateError();
  return clValeur;
}
CAny CComposanteQuillbase::HRecupereRubrique(const wchar_t* pszFichier, int nRubrique, const wchar_t* pszSeparateur) {
  CAny clValeur;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return clValeur;
  if (!pi->bHRecupereRubrique(&clValeur, pszFichier, static_cast<unsigned int>(nRubrique), kECR_SANS_ELEMENT,
                              pszSeparateur))
    __CoordinateError();
  return clValeur;
}
CAny CComposanteQuillbase::HRecupereRubrique(const wchar_t* pszFichier, int nRubrique) {
  return HRecupereRubrique(pszFichier, nRubrique, kECR_SANS_ELEMENT);
}
CAny CComposanteQuillbase::HRecupereRubrique(int nRubrique, int nElement) {
  return HRecupereRubrique(nullptr, nRubrique, nElement);
}
CAny CComposanteQuillbase::HRecupereRubrique(int nRubrique, const wchar_t* pszSeparateur) {
  return HRecupereRubrique(nullptr, nRubrique, pszSeparateur);
}
CAny CComposanteQuillbase::HRecupereRubrique(int nRubrique) {
  return HRecupereRubrique(nullptr, nRubrique, kECR_SANS_ELEMENT);
}

bool CComposanteQuillbase::HVersRubrique(const wchar_t* pszFichier, int nRubrique, int nElement,
                                         const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHVersRubrique(pszFichier, static_cast<unsigned int>(nRubrique), nElement, L"\t", pclValeur);
  });
}
bool CComposanteQuillbase::HVersRubrique(const wchar_t* pszFichier, int nRubrique, const wchar_t* pszSeparateur,
                                         const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHVersRubrique(pszFichier, static_cast<unsigned int>(nRubrique), kECR_SANS_ELEMENT, pszSeparateur,
                              pclValeur);
  });
}
bool CComposanteQuillbase::HVersRubrique(const wchar_t* pszFichier, int nRubrique, const CAny* pclValeur) {
  return HVersRubrique(pszFichier, nRubrique, kECR_SANS_ELEMENT, pclValeur);
}

// ---- locks

bool CComposanteQuillbase::HBloqueFichier(const wchar_t* pszFichier, int nMode) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHBloqueFichier(pszFichier, static_cast<unsigned int>(nMode)); });
}
bool CComposanteQuillbase::HBloqueFichier(const wchar_t* pszFichier) {
  return HBloqueFichier(pszFichier, kECR_BLOCAGE_DEFAUT);
}
bool CComposanteQuillbase::HBloqueFichier() { return HBloqueFichier(nullptr, kECR_BLOCAGE_DEFAUT); }
bool CComposanteQuillbase::HBloqueFichier(int nMode) { return HBloqueFichier(nullptr, nMode); }
bool CComposanteQuillbase::HBloqueNumEnr(const wchar_t* pszFichier, long long llNumero, int nMode) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHBloqueNumEnr(pszFichier, llNumero, static_cast<unsigned int>(nMode));
  });
}
bool CComposanteQuillbase::HBloqueNumEnr(const wchar_t* pszFichier, long long llNumero) {
  return HBloqueNumEnr(pszFichier, llNumero, kECR_BLOCAGE_DEFAUT);
}
bool CComposanteQuillbase::HBloqueNumEnr(const wchar_t* pszFichier) {
  return HBloqueNumEnr(pszFichier, 0, kECR_BLOCAGE_DEFAUT);
}
bool CComposanteQuillbase::HBloqueNumEnr() { return HBloqueNumEnr(nullptr, 0, kECR_BLOCAGE_DEFAUT); }
bool CComposanteQuillbase::HBloqueNumEnr(int nMode) { return HBloqueNumEnr(nullptr, 0, nMode); }
bool CComposanteQuillbase::HDebloqueFichier(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDebloqueFichier(pszFichier); });
}
bool CComposanteQuillbase::HDebloqueFichier() { return HDebloqueFichier(nullptr); }
bool CComposanteQuillbase::HDebloqueNumEnr(const wchar_t* pszFichier, long long llNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDebloqueNumEnr(pszFichier, llNumero); });
}
bool CComposanteQuillbase::HDebloqueNumEnr(const wchar_t* pszFichier) { return HDebloqueNumEnr(pszFichier, 0); }
bool CComposanteQuillbase::HDebloqueNumEnr() { return HDebloqueNumEnr(nullptr, 0); }
bool CComposanteQuillbase::HDebloqueNumEnr(long long llNumero) { return HDebloqueNumEnr(nullptr, llNumero); }
int CComposanteQuillbase::HMode(const wchar_t* pszFichier, int nMode, int nMethode) {
  return __xSortie(kECR_MODE_NEUTRE,
                   [&](IQBContextExtended& ctx, int* pn) { return ctx.bHMode(pn, pszFichier, nMode, nMethode); });
}
int CComposanteQuillbase::HMode(const wchar_t* pszFichier, int nMode) {
  return HMode(pszFichier, nMode, kECR_METHODE_DEFAUT);
}
int CComposanteQuillbase::HMode(int nMode, int nMethode) { return HMode(L"*", nMode, nMethode); }
int CComposanteQuillbase::HMode(int nMode) { return HMode(L"*", nMode, kECR_METHODE_DEFAUT); }
bool CComposanteQuillbase::HLibere(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLibere(pszFichier); });
}
bool CComposanteQuillbase::HLibere() { return HLibere(nullptr); }

}  // namespace vj
