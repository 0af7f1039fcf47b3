#include "vm/types/CTypeExterne.h"

#include <cstring>

#include "include/IVisiteurEnumerationCombinaisonVM.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Hash256.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_ENUMERATION = 135;
constexpr u16 kTYPE_COMBINAISON = 136;
constexpr int kLIEU_VALEUR_QB_ENUMERATION = 147;
constexpr int kLIEU_VALEUR_QB_COMBINAISON = 149;
constexpr wchar_t kSEPARATEURS[] = L"+,";
constexpr u32 kTAILLE_LONGUEUR = 4;

bool bBit(const unsigned char* pby, int i) { return (pby[i / 8] & (1u << (i % 8))) != 0; }
void SetBit(unsigned char* pby, int i) { pby[i / 8] = static_cast<unsigned char>(pby[i / 8] | (1u << (i % 8))); }

}  // namespace

// ---- Identity hash -----------------------------------------------------------------

CHash256 CTypeExterne::stGetHash() const {
  if (!_bHashCalcule()) return CHash256{};
  return m_stHash;  // never written again once set
}

void CTypeExterne::SetHash(const CHash256& st) {
  if (_bHashCalcule() || st.bValide == 0) return;
  std::lock_guard<std::mutex> verrou(m_mutexHash);
  if (m_bHash.load(std::memory_order_relaxed)) return;
  m_stHash = st;
  m_bHash.store(true, std::memory_order_release);
}

bool CTypeExterne::s_bCalculeHash(const CVJBuffer& buffer, u32 nDebut, CHash256& st) {
  st = CHash256{};
  const u64 nTaille = buffer.dwGetSize();
  if (buffer.pGetBuffer() == nullptr || nDebut > nTaille || nTaille - nDebut < kTAILLE_LONGUEUR) return false;
  u32 nLongueur = 0;
  std::memcpy(&nLongueur, buffer.pGetBuffer() + nDebut, sizeof nLongueur);
  if (nLongueur < kTAILLE_LONGUEUR || nLongueur > nTaille - nDebut || nLongueur > 0x7FFFFFFFu) return false;
  unsigned long long an[CHash256::kNB_MOTS];
  Hash256(buffer.pGetBuffer() + nDebut, static_cast<int>(nLongueur), nLongueur, an);
  for (int i = 0; i < CHash256::kNB_MOTS; ++i) st.anMot[i] = an[i];
  st.bValide = 1;
  return true;
}

// ---- The template --------------------------------------------------------------------

template <class T, class I>
int CTTypeExterne<T, I>::vAddRef() {
  return this->_nAjouteReferencePartagee();
}

template <class T, class I>
int CTTypeExterne<T, I>::vRelease() {
  const i32 n = this->_nRetireReferencePartagee();
  if (n == 0) {
    CManagerTypeExterne::s_SupprimeType(this);
    delete this;
  }
  return n;
}

template <class T, class I>
void CTTypeExterne<T, I>::vSerialiseTypeExterne(CVJBufferMark& buffer) {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
  buffer << static_cast<u32>(kGENRE);
  buffer.SetString(this->m_clNom.pszGet());
  this->SerialiseDescription(buffer);
  CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
  if (!_bHashCalcule()) {
    CHash256 st;
    if (s_bCalculeHash(buffer, nDebut, st)) SetHash(st);
  }
}

template <class T, class I>
bool CTTypeExterne<T, I>::vbCorrespond(const CHash256& stHash, const wchar_t* pszNom,
                                       CBaseTypeUtilisateur::EType eGenre) {
  if (!_bHashCalcule()) {
    if (eGenre != kGENRE) return false;
    if (STR_nCompareW(pszNom != nullptr ? pszNom : L"", this->m_clNom.pszGet(), STRCMP_STANDARD) != 0) return false;
    CVJBufferMark clBrouillon;
    vSerialiseTypeExterne(clBrouillon);
  }
  return CHash256::s_bEgaux(stGetHash(), stHash);
}

template class CTTypeExterne<CCombinaisonExecCommun, ICombinaisonVM>;
template class CTTypeExterne<CEnumerationExecCommun, IEnumerationVM>;

// ---- External combinations -----------------------------------------------------------

bool CCombinaisonExterne::vDeserialiseTypeExterne(CVJBufferMark& buffer) {
  return bDeserialiseDescription(buffer) && bConstruitOptionReelle();
}

unsigned int CCombinaisonExterne::vnGetTailleValeurQB() {
  return static_cast<unsigned int>((nGetNbElementDirect() + 7) / 8);
}

bool CCombinaisonExterne::__bTailleItem(unsigned int nTaille, CXError* pclErreur) {
  if (nTaille >= vnGetTailleValeurQB()) return true;
  RemplitErreurInterne(pclErreur, kLIEU_VALEUR_QB_COMBINAISON, static_cast<int>(nTaille));
  return false;
}

bool CCombinaisonExterne::vbChaineVersValeurQB(const wchar_t* pszTexte, void* pItem, unsigned int nTaille,
                                               CXError* pclErreur) {
  if (!__bTailleItem(nTaille, pclErreur)) return false;
  auto* pby = static_cast<unsigned char*>(pItem);
  std::memset(pby, 0, vnGetTailleValeurQB());
  if (pszTexte == nullptr || pszTexte[0] == 0) return true;
  struct CVisiteur final : CXYString<wchar_t>::IVisiteurExtraitChaine {
    CCombinaisonExterne* pclType;
    unsigned char* pby;
    CXError* pclErreur;
    int vnVisite(int, const wchar_t* pDebut, int nLg) override {
      const CTString clPiece(pDebut, nLg);
      const COptionCombinaisonExec* p = pclType->pclGetOption(clPiece.pszGet(), 0);
      if (p == nullptr) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPTION_COMBINAISON, clPiece.pszGet(), pclType->vpszGetNom());
        }
        return kVISITE_ERREUR;
      }
      if (p->nGetIndice() >= 0) SetBit(pby, p->nGetIndice());
      return kVISITE_CONTINUE;
    }
  } clVisiteur;
  clVisiteur.pclType = this;
  clVisiteur.pby = pby;
  clVisiteur.pclErreur = pclErreur;
  return CXYString<wchar_t>::s_eParcoursExtraitChaineParmi(pszTexte, -1, kSEPARATEURS, clVisiteur) ==
         kVISITE_CONTINUE;
}

bool CCombinaisonExterne::bValeurQBVersValeurKL(const unsigned char* pbyItem, CManipuleCombinaison& clValeur,
                                                CXError* pclErreur) {
  clValeur.Vide();
  for (int i = 0; i < nGetNbElementDirect(); ++i) {
    if (!bBit(pbyItem, i)) continue;
    if (clValeur.pclGet() == nullptr) clValeur.Prend(new CObjetCombinaison());
    if (!clValeur.pclGet()->bAjouteOption(pclGetOptionTable(i), this, pclErreur)) return false;
  }
  return true;
}

bool CCombinaisonExterne::vbValeurQBVersAny(const void* pItem, unsigned int nTaille, CAny& clValeur,
                                            CXError* pclErreur) {
  if (!__bTailleItem(nTaille, pclErreur)) return false;
  CManipuleCombinaison cl;
  if (!bValeurQBVersValeurKL(static_cast<const unsigned char*>(pItem), cl, pclErreur)) return false;
  CObjetCombinaison::s_SetAny(clValeur, cl.pclGet());
  return true;
}

bool CCombinaisonExterne::bValeurKLVersValeurQB(const CObjetCombinaison* pclValeur, unsigned char* pbyItem,
                                                CXError* pclErreur) {
  CManipuleCombinaison clBrouillon(new CObjetCombinaison());
  CDerniereOperation clOperation;
  for (int i = 0; pclValeur != nullptr && i < pclValeur->nGetNbOption(); ++i) {
    COptionCombinaisonExec* p = pclValeur->pclGetOption(i);
    if (&p->clGetCombinaison() != this) {
      if (clOperation.eGetOperation(p->clGetCombinaison(), *this, 0, pclErreur) ==
          CManagerTypeExterne::kOPERATION_AUCUNE) {
        return false;
      }
      auto* pclCorrespondant =
          static_cast<COptionCombinaisonExec*>(clOperation.clGetOperation().pclVersB(p->nGetIndice()));
      if (pclCorrespondant == nullptr) {
        vElementInconnu(p, pclErreur);
        return false;
      }
      p = pclCorrespondant;
    }
    if (!clBrouillon.pclGet()->bAjouteOption(p, this, pclErreur)) return false;
  }
  if (pbyItem != nullptr) {
    std::memset(pbyItem, 0, vnGetTailleValeurQB());
    for (int i = 0; i < clBrouillon.pclGet()->nGetNbOption(); ++i) {
      const int n = clBrouillon.pclGet()->pclGetOption(i)->nGetIndice();
      if (n >= 0 && n < nGetNbElementDirect()) SetBit(pbyItem, n);
    }
  }
  return true;
}

bool CCombinaisonExterne::vbAnyVersValeurQB(const CAny& clValeur, void* pItem, unsigned int nTaille,
                                            CXError* pclErreur) {
  if (pItem != nullptr && !__bTailleItem(nTaille, pclErreur)) return false;
  auto* pby = static_cast<unsigned char*>(pItem);
  const u16 w = clValeur.nGetTypeCode();
  const CObjetCombinaison* pcl = CObjetCombinaison::s_pclDepuisAny(clValeur);
  if (w == 0 || (w == kTYPE_COMBINAISON && (clValeur.bEstNull() || pcl == nullptr))) {
    if (pby != nullptr) std::memset(pby, 0, vnGetTailleValeurQB());
    return true;
  }
  if (w != kTYPE_COMBINAISON) {
    CConversionInvalide(w, kTYPE_COMBINAISON).RemplitErreur(pclErreur, kLIEU_VALEUR_QB_COMBINAISON);
    return false;
  }
  return bValeurKLVersValeurQB(pcl, pby, pclErreur);
}

bool CCombinaisonExterne::vbChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, const wchar_t*,
                                          CXError* pclErreur) {
  return bChaineVersAny(pszTexte, clValeur, pclErreur);
}

bool CCombinaisonExterne::vbIdentique(ICombinaisonVM* piAutre) {
  return piAutre == static_cast<ICombinaisonVM*>(this);
}

bool CCombinaisonExterne::vbCompatible(ICombinaisonVM* piAutre) {
  if (vbIdentique(piAutre)) return true;
  auto* pclAutre = dynamic_cast<CCombinaisonExterne*>(piAutre);
  CTypeOperation op;
  return pclAutre != nullptr && CManagerTypeExterne::s_eGetOperation(*this, *pclAutre, op, 0, nullptr) ==
                                    CManagerTypeExterne::kOPERATION_EXACTE;
}

int CCombinaisonExterne::veComparePourModifAuto(ICombinaisonVM* piAutre, CXError* pclErreur) {
  if (vbIdentique(piAutre)) return 0;
  auto* pclAutre = dynamic_cast<CCombinaisonExterne*>(piAutre);
  CTypeOperation op;
  if (pclAutre == nullptr || CManagerTypeExterne::s_eGetOperation(*this, *pclAutre, op,
                                                                   CManagerTypeExterne::kOPT_SANS_NOM, pclErreur) ==
                                 CManagerTypeExterne::kOPERATION_AUCUNE) {
    return 3;
  }
  for (int i = 0; i < nGetNbElementDirect(); ++i) {
    const CElementEnumerationCombinaison* pcl = op.pclVersB(i);
    if (pcl == nullptr || pcl->nGetIndice() != i) return 2;
  }
  return 1;
}

int CCombinaisonExterne::veParcoursOption(IVisiteurEnumerationCombinaisonVM* piVisiteur) {
  for (int i = 0; i < nGetNbOption(); ++i) {
    const COptionCombinaisonExec* p = pclGetOptionTable(i);
    CXYString<wchar_t> clTexte;
    __s_ConstruitChaine(p->pclGetValeurGardee(), clTexte, L"+", L"");
    const CAny* pclAssociee = p->pclGetMembre() != nullptr ? &p->pclGetMembre()->clGetValeur() : nullptr;
    const int e = piVisiteur->veVisite(p->pszGetNom(), clTexte.pszGet(), pclAssociee);
    if (!bVisiteContinue(e)) return e == kVISITE_ERREUR ? kVISITE_ERREUR : kVISITE_STOP;
  }
  return kVISITE_CONTINUE;
}

// ---- External enumerations -----------------------------------------------------------

bool CEnumerationExterne::vDeserialiseTypeExterne(CVJBufferMark& buffer) {
  return bDeserialiseDescription(buffer) && bConstruitValeurReelle();
}

bool CEnumerationExterne::bValeurKLVersValeurQB(CValeurEnumerationExec* pclValeur, unsigned int* pnValeur,
                                                CXError* pclErreur) {
  if (pclValeur == nullptr || pclValeur->pclGetMembre() == nullptr) {
    if (pclValeur != nullptr) pclValeur->clGetEnumeration().vElementInconnu(pclValeur, pclErreur);
    return false;
  }
  int nIndice = pclValeur->nGetIndice();
  if (&pclValeur->clGetEnumeration() != this) {
    CTypeOperation op;
    if (CManagerTypeExterne::s_eGetOperation(pclValeur->clGetEnumeration(), *this, op, 0, pclErreur) ==
        CManagerTypeExterne::kOPERATION_AUCUNE) {
      return false;
    }
    if (pnValeur == nullptr) return true;
    const CElementEnumerationCombinaison* pcl = op.pclVersB(nIndice);
    if (pcl == nullptr) {
      pclValeur->clGetEnumeration().vElementInconnu(pclValeur, pclErreur);
      return false;
    }
    nIndice = pcl->nGetIndice();
  }
  if (pnValeur != nullptr) *pnValeur = static_cast<unsigned int>(nIndice);
  return true;
}

bool CEnumerationExterne::vbChaineVersValeurQB(const wchar_t* pszTexte, unsigned int* pnValeur, CXError* pclErreur) {
  CValeurEnumerationExec* p = pclDepuisChaine(pszTexte, ODC_PREMIERE_SI_VIDE, nullptr, pclErreur);
  if (p == nullptr) {
    // An empty text of an enumeration without values names no value either.
    if (pszTexte == nullptr || pszTexte[0] == 0) vElementInconnu(nullptr, pclErreur);
    return false;
  }
  return bValeurKLVersValeurQB(p, pnValeur, pclErreur);
}

bool CEnumerationExterne::vbChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, CXError* pclErreur) {
  CValeurEnumerationExec* p = pclDepuisChaine(pszTexte, ODC_PREMIERE_SI_VIDE, nullptr, pclErreur);
  if (p == nullptr) return false;
  CValeurEnumerationExec::s_SetAny(clValeur, p);
  return true;
}

bool CEnumerationExterne::vbValeurQBVersAny(const unsigned int* pnValeur, CAny& clValeur, CXError* pclErreur) {
  // An unsigned comparison: a stored value with its top bit set is out of
  // range too.
  CValeurEnumerationExec* p =
      pnValeur != nullptr && *pnValeur < static_cast<unsigned int>(nGetNbElementDirect())
          ? pclGetValeurTable(static_cast<int>(*pnValeur))
          : nullptr;
  if (p == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_QB_ENUMERATION, vpszGetNom());
    return false;
  }
  CValeurEnumerationExec::s_SetAny(clValeur, p);
  return true;
}

bool CEnumerationExterne::vbAnyVersValeurQB(const CAny& clValeur, unsigned int* pnValeur, CXError* pclErreur) {
  const u16 w = clValeur.nGetTypeCode();
  CValeurEnumerationExec* p = nullptr;
  if (w == kTYPE_ENUMERATION) {
    p = CValeurEnumerationExec::s_pclDepuisAny(clValeur);
  } else if (w != 0) {
    CConversionInvalide(w, kTYPE_ENUMERATION).RemplitErreur(pclErreur, kLIEU_VALEUR_QB_ENUMERATION);
    return false;
  }
  if (p == nullptr) p = pclGetPremiereValeur();
  if (p == nullptr) {
    vElementInconnu(nullptr, pclErreur);
    return false;
  }
  return bValeurKLVersValeurQB(p, pnValeur, pclErreur);
}

bool CEnumerationExterne::vbIdentique(IEnumerationVM* piAutre) { return piAutre == static_cast<IEnumerationVM*>(this); }

bool CEnumerationExterne::vbCompatible(IEnumerationVM* piAutre) {
  if (vbIdentique(piAutre)) return true;
  auto* pclAutre = dynamic_cast<CEnumerationExterne*>(piAutre);
  CTypeOperation op;
  return pclAutre != nullptr && CManagerTypeExterne::s_eGetOperation(*this, *pclAutre, op, 0, nullptr) !=
                                    CManagerTypeExterne::kOPERATION_AUCUNE;
}

int CEnumerationExterne::veComparePourModifAuto(IEnumerationVM* piAutre, CXError* pclErreur) {
  if (vbIdentique(piAutre)) return 0;
  auto* pclAutre = dynamic_cast<CEnumerationExterne*>(piAutre);
  CTypeOperation op;
  if (pclAutre == nullptr ||
      CManagerTypeExterne::s_eGetOperation(*this, *pclAutre, op, 0, pclErreur) == CManagerTypeExterne::kOPERATION_AUCUNE) {
    return 3;
  }
  for (int i = 0; i < nGetNbElementDirect(); ++i) {
    const CElementEnumerationCombinaison* pcl = op.pclVersB(i);
    if (pcl == nullptr || pcl->nGetIndice() != i) return 2;
  }
  return 1;
}

int CEnumerationExterne::veParcoursValeur(IVisiteurEnumerationCombinaisonVM* piVisiteur) {
  // Hands each direct value to the component's visitor.
  struct CVisiteurEnumerationVM final : CVisiteurEnumeration {
    IVisiteurEnumerationCombinaisonVM* pi;
    int veVisiteValeur(CValeurEnumerationExec& cl) override {
      const CValeurEnumerationUnique* pclMembre = cl.pclGetMembre();
      return pi->veVisite(cl.pszGetNom(), pclMembre != nullptr ? pclMembre->clGetNom().pszGet() : L"",
                          pclMembre != nullptr ? &pclMembre->clGetValeur() : nullptr);
    }
  } clVisiteur;
  clVisiteur.pi = piVisiteur;
  return eParcourtValeur(clVisiteur);
}

}  // namespace vj
