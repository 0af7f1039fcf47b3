// Evaluation of the base node for the current row: arithmetic, NVL,
// comparisons with their preparation (common type, key forms, trailing
// spaces, Unicode collation), AND/OR/NOT/XOR with NULLs, IS NULL.
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "db/items/CInfoType.h"
#include "include/ILocale.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CalculEntierSQL.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/any/LiaisonVM.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr int kSTATUT_COLLATEUR = 105;

void SetBooleen(CAny* pcl, bool b) {
  // A result of a fixed kind (a comparison's, row after row) takes the
  // truth value in place, its word 1 without flags, as the road below.
  if (pcl->bAffecteFixe(1, b ? 1 : 0)) return;
  pcl->__SetType(1);
  *static_cast<i32*>(pcl->pGetValeur()) = b ? 1 : 0;
  pcl->SetFlags(0);
}

// Two whole numbers of 4 or 8 bytes (types 8 and 9) compared by the
// comparison operator 9 to 14 as the machine compares them, without a call
// into it; false for any other pair, or while the machine has not bound its
// tests (the road through it then answers).
bool bCompareEntiers(int eOp, const CAny& a, const CAny& b, bool* pb) {
  const u16 wA = a.nGetType();
  const u16 wB = b.nGetType();
  if ((wA != 8 && wA != 9) || (wB != 8 && wB != 9)) return false;
  if (gstLiaisonCalcul.pfnEgalite == nullptr || gstLiaisonCalcul.pfnInferieur == nullptr ||
      gstLiaisonCalcul.pfnSuperieur == nullptr)
    return false;
  const auto Lit = [](const CAny& cl, u16 w) -> i64 {
    if (w == 8) {
      i32 n = 0;
      std::memcpy(&n, cl.pGetValeur(), 4);
      return n;
    }
    i64 n = 0;
    std::memcpy(&n, cl.pGetValeur(), 8);
    return n;
  };
  const i64 x = Lit(a, wA);
  const i64 y = Lit(b, wB);
  switch (eOp) {
    case 9: *pb = x == y; return true;
    case 10: *pb = x != y; return true;
    case 11: *pb = x < y; return true;
    case 12: *pb = x <= y; return true;
    case 13: *pb = x > y; return true;
    case 14: *pb = x >= y; return true;
    default: return false;
  }
}

// The truth value: 1 true, 0 false, -1 NULL or no truth value.
int Verite(const CAny& cl) {
  const u16 w = cl.nGetType();
  if (w != 1 && w != 4 && w != 8) return -1;
  return *static_cast<const i32*>(cl.pGetValeur()) != 0 ? 1 : 0;
}

void NormaliseBooleen(CAny* pcl) {
  if (pcl->nGetType() != 1) return;
  auto* pn = static_cast<u32*>(pcl->pGetValeur());
  if (*pn >= 2) *pn = 1;
}

bool bTypeChaine(u16 w) {
  const u16 c = static_cast<u16>(w & 0xFF);
  return c == 110 || (c >= 16 && c <= 23) || c == 81 || c == 134;
}

u16 TypeKLDeQB(u32 e) {
  const CInfoType* pst = nullptr;
  return e != 0 && TYPERUB_bGetType(e, &pst) && pst != nullptr ? pst->wTypeKL : 0;
}

// The value in the comparison's type w, but for a real that an integer
// type w cannot hold (an integer operation's result past its integer,
// CalculEntierSQL.h): cast, it would be another number; it is compared as
// the real it is.
void CastSiBesoin(CAny* pcl, u16 w) {
  const u16 nType = pcl->nGetTypeCode();
  if (pcl->bEstNull() || nType == (w & 0xFF)) return;
  if (nType == 12 && bReelHorsEntier(*pcl, w)) return;
  pcl->__nCastTo(w, nullptr, 0);
}


void FormeCle(CAny* pclSortie, CAny* pclValeur, u32 eType, u16 wCle) {
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  if (pi == nullptr) {
    *pclSortie = *pclValeur;
    return;
  }
  if (pclValeur->bEstNull()) {
    pclSortie->__SetType(28);
    pclSortie->SetNull(true);
    return;
  }
  pi->xCalculateGenericKeyValue(pclSortie, pclValeur, eType, wCle, 0);
}

}  // namespace

void COpExpression::_SetResultatBOOLNull(CAny* pclValeur, int* pn) {
  pclValeur->__SetType(1);
  *static_cast<i32*>(pclValeur->pGetValeur()) = 0;
  pclValeur->SetFlags(CAny::kFLAG_NULL);
  if (pn != nullptr) *pn = 0;
}

void COpExpression::__ConversionFoncCalcul2() {
  if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&m_clValeur1);
  if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&m_clValeur2);
  NormaliseBooleen(&m_clValeur1);
  NormaliseBooleen(&m_clValeur2);
  s_ReelAvecReel(&m_clValeur1, &m_clValeur2);
}

void COpExpression::s_ReelAvecReel(CAny* pcl1, CAny* pcl2) {
  const u16 w1 = pcl1->nGetTypeCode();
  const u16 w2 = pcl2->nGetTypeCode();
  const auto bReel = [](u16 w) { return w == 11 || w == 12; };
  if (w1 == 13 && bReel(w2) && !pcl1->bEstNull()) {
    pcl1->__nCastTo(12, nullptr, 0);
  } else if (w2 == 13 && bReel(w1) && !pcl2->bEstNull()) {
    pcl2->__nCastTo(12, nullptr, 0);
  }
}

void COpExpression::__PrepareComparaison() {
  const u32 t1 = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB() : 0;
  const u32 t2 = m_pclOp2 != nullptr ? m_pclOp2->eGetTypeQB() : 0;
  u16 L = 0;
  u32 T = 0;
  if (t1 != t2) {
    L = swMergeKLTypeForComp(t1, t2);
    T = CGetType::klGetQBTypeFromKLType(L);
  } else {
    T = t1;
    L = TypeKLDeQB(t1);
  }
  // A text met by a date or a date-time is read as a date (TexteDateSQL.h),
  // as a literal text is at the check: a date-time and the text are then
  // compared as date-times, not as the date-time's digits and the text. A
  // text met by a number is, at each row, the number it writes when it
  // writes one, as a literal text is at the check.
  m_byFlagsB &= static_cast<u8>(~(kB_UNICODE | kB_TEXTE_LU1 | kB_TEXTE_LU2 | kB_NOMBRE));
  const auto bDate = [](u32 e) { return e == 14 || e == 34; };
  const auto bNombre = [](u32 e) {
    switch (e) {
      case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 13: case 24: case 25: case 26: case 27: case 33:
      case 36: case 38: case 41: return true;
      default: return false;
    }
  };
  const auto bTexteQB = [](u32 e) { return e == 2 || e == 39; };
  if ((bDate(t1) || bNombre(t1)) && bTexteQB(t2)) m_byFlagsB |= kB_TEXTE_LU2;
  if (bTexteQB(t1) && (bDate(t2) || bNombre(t2))) m_byFlagsB |= kB_TEXTE_LU1;
  if (bNombre(t1) || bNombre(t2)) m_byFlagsB |= kB_NOMBRE;
  if ((t1 == 34 && bTexteQB(t2)) || (bTexteQB(t1) && t2 == 34)) {
    L = 26;
    T = 34;
  }
  const u16 c = static_cast<u16>(L & 0xFF);
  if (c == 16 || c == 110) {
    unsigned int n = 0;
    while (const COpExpression* pcl = vpclGetOperande(n)) {
      if (pcl->eGetTypeQB() == 39 || pcl->eGetTypeQB() == 40) {
        m_byFlagsB |= kB_UNICODE;
        break;
      }
    }
  }
  const u16 w1 = m_pclOp1 != nullptr ? m_pclOp1->wGetTypeCle() : 0;
  const u16 w2 = m_pclOp2 != nullptr ? m_pclOp2->wGetTypeCle() : 0;
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  const u16 K = pi != nullptr ? pi->wMergeKeyType(w1, w2) : static_cast<u16>(w1 | w2);
  bool bDirect = !bTypeChaine(L);
  if ((m_byFlagsB & kB_UNICODE) != 0 && (K & 0x63) == 0) bDirect = true;
  m_eTypeComparaison = T;
  m_wTypeKLComparaison = L;
  m_wTypeCleComparaison = K;
  m_byFlagsA = static_cast<u8>(bDirect ? (m_byFlagsA | kA_DIRECT) : (m_byFlagsA & ~kA_DIRECT));
  m_byFlagsA |= kA_COMPARAISON_PRETE;
}

void COpExpression::__ConversionFoncComparaison2(CAny* pclSortie1, CAny* pclSortie2) {
  const CAny* tabValeurs[2] = {pclSortie1, pclSortie2};
  __ConversionFoncComparaison2(pclSortie1, pclSortie2, tabValeurs);
  if (tabValeurs[0] != pclSortie1) *pclSortie1 = *tabValeurs[0];
  if (tabValeurs[1] != pclSortie2) *pclSortie2 = *tabValeurs[1];
}

int COpExpression::__ConversionFoncComparaison2(CAny* pclSortie1, CAny* pclSortie2, const CAny* tabValeurs[2]) {
  tabValeurs[0] = pclSortie1;
  tabValeurs[1] = pclSortie2;
  if ((m_byFlagsA & kA_DYNAMIQUE_TESTE) == 0) {
    const bool bDyn = (m_pclOp1 != nullptr && m_pclOp1->vbTypeDynamique()) ||
                      (m_pclOp2 != nullptr && m_pclOp2->vbTypeDynamique());
    m_byFlagsA |= static_cast<u8>(kA_DYNAMIQUE_TESTE | (bDyn ? kA_DYNAMIQUE : 0));
  }
  if ((m_byFlagsA & kA_DYNAMIQUE) != 0) {
    __ConversionFoncComparaison2Dyn(pclSortie1, pclSortie2);
    return kCOMPARE_VALEURS;
  }
  if ((m_byFlagsA & kA_COMPARAISON_PRETE) == 0) __PrepareComparaison();
  const signed char bDirect = (m_byFlagsA & kA_DIRECT) != 0 ? 1 : 0;
  COpExpression* tab[2] = {m_pclOp1, m_pclOp2};
  CAny* tabSortie[2] = {pclSortie1, pclSortie2};
  // The text read by the other side first: when it writes a number, the
  // other side is taken as it is.
  const bool bTexteDeux = (m_byFlagsB & kB_TEXTE_LU2) != 0;
  const bool bNombreLu = (m_byFlagsB & kB_NOMBRE) != 0;
  bool bNombres = false;
  // A text of no number met by a number, a value and no null: it follows
  // every number, whatever the other value.
  const auto TexteSansNombre = [&](int i, const CAny& cl) {
    if (cl.bEstNull()) return false;
    CAny* pclAutre = tabSortie[1 - i];
    COpExpression* pclOp = tab[1 - i];
    if (pclOp == nullptr) return false;
    pclOp->Evalue(pclAutre);
    tabValeurs[1 - i] = pclAutre;
    return !pclAutre->bEstNull();
  };
  for (int k = 0; k < 2; ++k) {
    const int i = bTexteDeux ? 1 - k : k;
    COpExpression* pcl = tab[i];
    CAny* pclSortie = tabSortie[i];
    if (pcl == nullptr) {
      pclSortie->SetNull(true);
      continue;
    }
    const bool bLu = (m_byFlagsB & (i == 0 ? kB_TEXTE_LU1 : kB_TEXTE_LU2)) != 0;
    if (bNombres) {
      if (pcl->m_eOp == op::kLITTERAL && typeid(*pcl) == typeid(COpLitteral)) {
        tabValeurs[i] = pcl->pclGetValeur();
      } else {
        pcl->Evalue(pclSortie);
      }
      continue;
    }
    // A literal is a COpLitteral, which no class derives from: its exact
    // type answers as the cast would, at each row for less. Its converted
    // value, kept by the literal for the rows, is read where it stands: a
    // copy into the work value is made only for a comparison that needs one.
    if (auto* pclLit = pcl->m_eOp == op::kLITTERAL && typeid(*pcl) == typeid(COpLitteral)
                           ? static_cast<COpLitteral*>(pcl)
                           : nullptr) {
      if (bLu && bNombreLu) {
        *pclSortie = *pclLit->pclGetValeur();
        if (COpLitteral::s_bNombreDuTexte(pclSortie)) {
          bNombres = true;
          continue;
        }
        if (TexteSansNombre(i, *pclSortie)) return i == 0 ? kCOMPARE_TEXTE1 : kCOMPARE_TEXTE2;
      }
      tabValeurs[i] = pclLit->pclGetValeurConvert2(this, m_wTypeCleComparaison, i == 0 ? 1 : 0, bDirect,
                                                   m_wTypeKLComparaison, m_eTypeComparaison);
      continue;
    }
    // The work value receives the operand; only a key form needs a value
    // of its own.
    pcl->Evalue(pclSortie);
    if (bLu && bNombreLu) {
      if (COpLitteral::s_bNombreDuTexte(pclSortie)) {
        bNombres = true;
        continue;
      }
      if (TexteSansNombre(i, *pclSortie)) return i == 0 ? kCOMPARE_TEXTE1 : kCOMPARE_TEXTE2;
    }
    if (bLu && !bNombreLu) bTexteDateSQLEnChiffres(pclSortie);
    if (i == 1) PrepareValeurAvecEspace(pclSortie);
    CastSiBesoin(pclSortie, m_wTypeKLComparaison);
    if ((m_wTypeKLComparaison & 0xFF) == 1 && !pclSortie->bEstNull()) NormaliseBooleen(pclSortie);
    if (!bDirect) {
      CAny cl(*pclSortie);
      FormeCle(pclSortie, &cl, m_eTypeComparaison, m_wTypeCleComparaison);
    }
  }
  return bNombres ? kCOMPARE_NOMBRES : kCOMPARE_VALEURS;
}

void COpExpression::__ConversionFoncComparaison2Dyn(CAny* pclSortie1, CAny* pclSortie2) {
  CAny& a = *pclSortie1;
  CAny& b = *pclSortie2;
  if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&a);
  if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&b);
  if ((m_byFlagsA & kA_COMPARAISON_PRETE) == 0) {
    const u16 w1 = m_pclOp1 != nullptr ? m_pclOp1->wGetTypeCle() : 0;
    const u16 w2 = m_pclOp2 != nullptr ? m_pclOp2->wGetTypeCle() : 0;
    IQBUtil* pi = CSQLManager::s_piGetQBUtil();
    m_wTypeCleComparaison = pi != nullptr ? pi->wMergeKeyType(w1, w2) : static_cast<u16>(w1 | w2);
    m_byFlagsA |= kA_COMPARAISON_PRETE;
  }
  u16 L = a.nGetTypeCode();
  if (a.nGetTypeCode() != b.nGetTypeCode()) {
    L = gstLiaisonCalcul.pfnAjouteType != nullptr ? gstLiaisonCalcul.pfnAjouteType(a.nGetTypeCode(), b.nGetTypeCode(), 0)
                                                  : a.nGetTypeCode();
  }
  const u32 T = CGetType::klGetQBTypeFromKLType(L);
  PrepareValeurAvecEspace(&b);
  CastSiBesoin(&a, L);
  CastSiBesoin(&b, L);
  if (L == 16 || L == 110 || L == 18 || L == 19) {
    CAny cl1(a);
    CAny cl2(b);
    FormeCle(pclSortie1, &cl1, T, m_wTypeCleComparaison);
    FormeCle(pclSortie2, &cl2, T, m_wTypeCleComparaison);
    return;
  }
  if (L == 1) {
    NormaliseBooleen(&a);
    NormaliseBooleen(&b);
  }
}

void COpExpression::PrepareValeurAvecEspace(CAny* pclValeur) {
  switch (m_eOp) {
    case 9: case 11: case 12: case 13: case 14: break;
    default: return;
  }
  if (m_pclOp1 == nullptr) return;
  switch (m_pclOp1->m_eOp) {
    case 42: case 43: case 44: case 50: case 51: case 75: case 76: return;
    default: break;
  }
  signed char bGarde = 0;
  signed char bAutre = 0;
  int nTaille = 0;
  m_pclOp1->vRecupTypeRubriqueEspace(&bGarde, &bAutre, &nTaille);
  if (bGarde) {
    _CompleteEspace(pclValeur, nTaille);
    return;
  }
  if (m_pclOp2 != nullptr) {
    signed char bGarde2 = 0;
    signed char bAutre2 = 0;
    int nTaille2 = 0;
    m_pclOp2->vRecupTypeRubriqueEspace(&bGarde2, &bAutre2, &nTaille2);
    if (bGarde2) _RetireEspace(pclValeur);
  }
}

namespace {

// The value as a zero-terminated ANSI string (18) of the given text.
void SetTexteANSI(CAny* pclValeur, const std::string& s) {
  pclValeur->__SetType(18);
  pclValeur->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size()));
  pclValeur->SetFlags(0);
}

std::string TexteANSI(CAny* pclValeur) {
  const char* psz = nullptr;
  pclValeur->__nCastToString(&psz, nullptr);
  return psz != nullptr ? psz : "";
}

}  // namespace

void COpExpression::_RetireEspace(CAny* pclValeur) {
  if (pclValeur->bEstNull()) return;
  std::string s = TexteANSI(pclValeur);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  SetTexteANSI(pclValeur, s);
}

void COpExpression::_CompleteEspace(CAny* pclValeur, int nTaille) {
  if (pclValeur->bEstNull()) return;
  std::string s = TexteANSI(pclValeur);
  if (static_cast<int>(s.size()) < nTaille) s.append(static_cast<std::size_t>(nTaille) - s.size(), ' ');
  SetTexteANSI(pclValeur, s);
}

// ---- Unicode comparisons.

int COpExpression::_eCompUnicode(CAny& a, CAny& b, signed char bFormeCle) {
  ILocale* pi = xpiGetCollator();
  if (pi == nullptr && m_piCommande != nullptr) pi = m_piCommande->piGetGlobalCollator();
  if (pi == nullptr) xThrowErrorSQL(10, 1, ERRSQL_UNICODE);
  if (bFormeCle) {
    // The UTF-16 units of a key form; an odd last byte is not a unit. The
    // units are copied when the bytes are not aligned for them.
    const auto Unites = [](const CAny& cl, std::vector<unsigned short>* ptab, const unsigned short** pp, int* pn) {
      static const unsigned short s_wVide = 0;
      *pp = &s_wVide;
      *pn = 0;
      if (cl.bEstNull() || cl.nGetTypeCode() != 28) return;
      const auto& bin = *static_cast<const CKLBIN*>(cl.pGetValeur());
      if (bin.nGetTaille() < 2 || bin.pbyGet() == nullptr) return;
      *pn = static_cast<int>(bin.nGetTaille() / 2);
      const unsigned char* pby = bin.pbyGet();
      if (reinterpret_cast<std::uintptr_t>(pby) % alignof(unsigned short) == 0) {
        *pp = reinterpret_cast<const unsigned short*>(pby);
        return;
      }
      ptab->resize(static_cast<std::size_t>(*pn));
      std::memcpy(ptab->data(), pby, ptab->size() * sizeof(unsigned short));
      *pp = ptab->data();
    };
    std::vector<unsigned short> tab1;
    std::vector<unsigned short> tab2;
    const unsigned short* p1 = nullptr;
    const unsigned short* p2 = nullptr;
    int n1 = 0;
    int n2 = 0;
    Unites(a, &tab1, &p1, &n1);
    Unites(b, &tab2, &p2, &n2);
    return pi->eCompareQBUTF16Len(p1, n1, p2, n2);
  }
  const wchar_t* psz1 = nullptr;
  const wchar_t* psz2 = nullptr;
  a.__nCastToString(&psz1, nullptr);
  b.__nCastToString(&psz2, nullptr);
  return pi->eCompareQBWide(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", -1);
}

int COpExpression::_eCompUnicode(CAny& a, CAny& b) { return _eCompUnicode(a, b, (m_byFlagsA & kA_DIRECT) == 0 ? 1 : 0); }

namespace {

// The answer of a comparison for the collator's r; false with status 105.
bool bReponse(eOPEXPRESSION e, int r, bool* pb) {
  if (r == 2 || r < -1 || r > 1) return false;
  switch (e) {
    case op::kEGAL: *pb = r == 0; break;
    case op::kDIFFERENT: *pb = r != 0; break;
    case op::kINFERIEUR: *pb = r < 0; break;
    case op::kINF_EGAL: *pb = r <= 0; break;
    case op::kSUPERIEUR: *pb = r > 0; break;
    default: *pb = r >= 0; break;
  }
  return true;
}

int FlagDe(eOPEXPRESSION e, int r, signed char* pb) {
  bool b = false;
  if (!bReponse(e, r, &b)) {
    *pb = 0;
    return kSTATUT_COLLATEUR;
  }
  *pb = b ? 1 : 0;
  return 0;
}

int ComparaisonLangage(eOPEXPRESSION e, const CAny& a, const CAny& b, signed char* pb) {
  switch (e) {
    case op::kEGAL: return nEgalite(a, b, pb, 0);
    case op::kINFERIEUR: return nInferieur(a, b, pb, 0);
    case op::kINF_EGAL: return nInfEgal(a, b, pb, 0);
    case op::kSUPERIEUR: return nSuperieur(a, b, pb, 0);
    default: return nSupEgal(a, b, pb, 0);
  }
}

const wchar_t* TexteWide(CAny& cl) {
  const wchar_t* psz = nullptr;
  cl.__nCastToString(&psz, nullptr);
  return psz != nullptr ? psz : L"";
}

}  // namespace

int COpExpression::nEgaliteUnicode(CAny& a, CAny& b, signed char* pb, signed char bFormeCle) {
  return FlagDe(op::kEGAL, _eCompUnicode(a, b, bFormeCle), pb);
}

int COpExpression::nInferieurUnicode(CAny& a, CAny& b, signed char* pb) {
  ILocale* pi = xpiGetCollator();
  if (pi == nullptr && m_piCommande != nullptr) pi = m_piCommande->piGetGlobalCollator();
  if (pi == nullptr) xThrowErrorSQL(10, 3, ERRSQL_UNICODE);
  return FlagDe(op::kINFERIEUR, pi->eCompareQBWide(TexteWide(a), TexteWide(b), -1), pb);
}

#define VJ_COMPARAISON_UNICODE(NOM, KIND)                                             \
  int COpExpression::NOM(CAny& a, CAny& b, signed char* pb) {                         \
    ILocale* pi = xpiGetCollator();                                                   \
    if (pi == nullptr && m_piCommande != nullptr) pi = m_piCommande->piGetGlobalCollator(); \
    if (pi == nullptr) xThrowErrorSQL(10, 4, ERRSQL_UNICODE);                         \
    return FlagDe(KIND, pi->eCompareQBWide(TexteWide(a), TexteWide(b), -1), pb);      \
  }
VJ_COMPARAISON_UNICODE(nInfEgalUnicode, op::kINF_EGAL)
VJ_COMPARAISON_UNICODE(nSuperieurUnicode, op::kSUPERIEUR)
VJ_COMPARAISON_UNICODE(nSupEgalUnicode, op::kSUP_EGAL)
#undef VJ_COMPARAISON_UNICODE

int COpExpression::nEgaliteUnicode(ILocale* piLocale, CAny* a, CAny* b, signed char* pb) {
  return FlagDe(op::kEGAL, piLocale->eCompareQBWide(TexteWide(*a), TexteWide(*b), -1), pb);
}

int COpExpression::nSuperieurUnicode(ILocale* piLocale, CAny* a, CAny* b, signed char* pb) {
  bool bRes = false;
  if (!bReponse(op::kSUPERIEUR, piLocale->eCompareQBWide(TexteWide(*a), TexteWide(*b), -1), &bRes))
    return kSTATUT_COLLATEUR;  // the flag is left as it is
  *pb = bRes ? 1 : 0;
  return 0;
}

namespace {
bool bOperandeUnicode(const COpExpression* pcl) {
  unsigned int n = 0;
  while (const COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (pclOp->eGetTypeQB() == 39 || pclOp->eGetTypeQB() == 40) return true;
  }
  return false;
}
}  // namespace

int COpExpression::nOpEgalite(CAny& a, CAny& b, signed char* pb) {
  if (bOperandeUnicode(this)) return FlagDe(op::kEGAL, _eCompUnicode(a, b, 0), pb);
  return ComparaisonLangage(op::kEGAL, a, b, pb);
}
int COpExpression::nOpInferieur(CAny& a, CAny& b, signed char* pb) {
  return bOperandeUnicode(this) ? nInferieurUnicode(a, b, pb) : ComparaisonLangage(op::kINFERIEUR, a, b, pb);
}
int COpExpression::nOpInfEgal(CAny& a, CAny& b, signed char* pb) {
  return bOperandeUnicode(this) ? nInfEgalUnicode(a, b, pb) : ComparaisonLangage(op::kINF_EGAL, a, b, pb);
}
int COpExpression::nOpSuperieur(CAny& a, CAny& b, signed char* pb) {
  return bOperandeUnicode(this) ? nSuperieurUnicode(a, b, pb) : ComparaisonLangage(op::kSUPERIEUR, a, b, pb);
}
int COpExpression::nOpSupEgal(CAny& a, CAny& b, signed char* pb) {
  return bOperandeUnicode(this) ? nSupEgalUnicode(a, b, pb) : ComparaisonLangage(op::kSUP_EGAL, a, b, pb);
}

// ---- Evaluation.

// AND and OR nodes below one another: the first levels by calls, as any
// node (the usual condition of a few terms pays nothing more), the levels
// past them with a stack of steps of this function's own: an OR list of a
// few hundred terms (left-deep, as the grammar builds it) ran out of the
// stack of a view's fill thread (64 KB) with one call a node. Each node
// does the same on both roads: its first operand, its second unless the
// first decided, the operand that decided moved first for the next rows,
// the result in its slot of the node above. Another node (a comparison, a
// node of its own class) is evaluated by its own call.
void COpExpression::__EvalueEtOu(CAny* pclResultat) {
  const auto Lit = [](COpExpression* pcl, CAny* pclValeur) {
    pcl->Evalue(pclValeur);
    if (pcl->m_eOp == op::kFULLTEXT && !pclValeur->bEstNull()) pclValeur->__nCastTo(1, nullptr, 0);
    return pclValeur->bEstNull() ? -1 : Verite(*pclValeur);
  };
  // The levels past the called ones, from the node pclRacine.
  const auto ParEtapes = [&](COpExpression* pclRacine, CAny* pclSortieRacine) {
    struct STEtape {
      COpExpression* pcl;
      CAny* pclSortie;  // where the node's result goes
      int v1;           // its first operand's truth (-1 null), once read
      bool bSecond;     // the first operand read, the second being read
    };
    std::vector<STEtape> tab;
    tab.push_back({pclRacine, pclSortieRacine, -1, false});
    // The truth of the operand just finished, when a node above waits for it.
    int vFini = 0;
    bool bFini = false;
    while (!tab.empty()) {
      STEtape& st = tab.back();
      COpExpression* pcl = st.pcl;
      const bool bEt = pcl->m_eOp == op::kET;
      const int nDecisif = bEt ? 0 : 1;
      if (!st.bSecond) {
        int v1 = -1;
        if (bFini) {
          v1 = vFini;
          bFini = false;
        } else if (pcl->m_pclOp1 != nullptr) {
          if (pcl->m_pclOp1->bEtOuEnChaine()) {
            tab.push_back({pcl->m_pclOp1, &pcl->m_clValeur1, -1, false});
            continue;
          }
          v1 = Lit(pcl->m_pclOp1, &pcl->m_clValeur1);
        }
        if (v1 == nDecisif) {
          SetBooleen(st.pclSortie, nDecisif == 1);
        } else {
          st.v1 = v1;
          st.bSecond = true;
          if (pcl->m_pclOp2 != nullptr && pcl->m_pclOp2->bEtOuEnChaine()) {
            tab.push_back({pcl->m_pclOp2, &pcl->m_clValeur2, -1, false});
            continue;
          }
          bFini = true;
          vFini = pcl->m_pclOp2 != nullptr ? Lit(pcl->m_pclOp2, &pcl->m_clValeur2) : -1;
          continue;
        }
      } else {
        // The second operand's truth is in vFini.
        const int v2 = vFini;
        bFini = false;
        if (v2 == nDecisif) {
          pcl->SwapOperande12();  // the operand that decided goes first for the next rows
          SetBooleen(st.pclSortie, nDecisif == 1);
        } else if (st.v1 == -1 || v2 == -1) {
          _SetResultatBOOLNull(st.pclSortie, nullptr);
        } else {
          SetBooleen(st.pclSortie, bEt);
        }
      }
      // The node is done: its result read as its caller reads an operand.
      CAny* pclSortie = st.pclSortie;
      tab.pop_back();
      if (!tab.empty()) {
        bFini = true;
        vFini = pclSortie->bEstNull() ? -1 : Verite(*pclSortie);
      }
    }
  };
  const auto ParAppels = [&](auto& Soi, COpExpression* pcl, CAny* pclSortie, int nNiveau) -> void {
    if (nNiveau >= kNIVEAUX_ET_OU_APPELES) return ParEtapes(pcl, pclSortie);
    const auto LitOperande = [&](COpExpression* pclOperande, CAny* pclValeur) {
      if (!pclOperande->bEtOuEnChaine()) return Lit(pclOperande, pclValeur);
      Soi(Soi, pclOperande, pclValeur, nNiveau + 1);
      return pclValeur->bEstNull() ? -1 : Verite(*pclValeur);
    };
    const bool bEt = pcl->m_eOp == op::kET;
    const int v1 = pcl->m_pclOp1 != nullptr ? LitOperande(pcl->m_pclOp1, &pcl->m_clValeur1) : -1;
    if (v1 != -1) {
      if (bEt && v1 == 0) return SetBooleen(pclSortie, false);
      if (!bEt && v1 == 1) return SetBooleen(pclSortie, true);
    }
    const int v2 = pcl->m_pclOp2 != nullptr ? LitOperande(pcl->m_pclOp2, &pcl->m_clValeur2) : -1;
    const int nDecisif = bEt ? 0 : 1;
    if (v2 == nDecisif) {
      pcl->SwapOperande12();  // the operand that decided goes first for the next rows
      return SetBooleen(pclSortie, nDecisif == 1);
    }
    if (v1 == -1 || v2 == -1) return _SetResultatBOOLNull(pclSortie, nullptr);
    SetBooleen(pclSortie, bEt);
  };
  ParAppels(ParAppels, this, pclResultat, 0);
}

void COpExpression::Evalue(CAny* pclResultat) {
  switch (m_eOp) {
    case op::kSYSTEM_USER: case op::kUSER_NAME: case op::kCURRENT_USER:
      GetUserName(m_piCommande, pclResultat);
      return;
    // A null operand gives a null result, also when it has no type (a
    // CASE without ELSE that matched nothing), which the language's
    // operation refuses, leaving no value of its own.
    case op::kPLUS:
      __ConversionFoncCalcul2();
      nCalculSQL(eCALCULENTIER::kAJOUTE, m_clValeur1, m_clValeur2, pclResultat);
      if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) pclResultat->SetNull(true);
      return;
    case op::kMOINS:
      __ConversionFoncCalcul2();
      nCalculSQL(eCALCULENTIER::kSOUSTRAIT, m_clValeur1, m_clValeur2, pclResultat);
      if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) pclResultat->SetNull(true);
      return;
    case op::kMULTIPLIE:
      __ConversionFoncCalcul2();
      nCalculSQL(eCALCULENTIER::kMULTIPLIE, m_clValeur1, m_clValeur2, pclResultat);
      if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) pclResultat->SetNull(true);
      return;
    case op::kDIVISE:
      __ConversionFoncCalcul2();
      if (nDivise(m_clValeur1, m_clValeur2, pclResultat, 0) != 0) {
        pclResultat->__SetType(12);
        *static_cast<double*>(pclResultat->pGetValeur()) = 0.0;
        pclResultat->SetFlags(0);
      }
      // A null divisor is no division by zero: its quotient is null, as
      // that of a null dividend.
      if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) pclResultat->SetNull(true);
      return;
    case op::kPLUS_UNAIRE:
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&m_clValeur1);
      nPositif(m_clValeur1, pclResultat, 0);
      if (m_clValeur1.bEstNull()) pclResultat->SetNull(true);
      return;
    case op::kMOINS_UNAIRE:
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&m_clValeur1);
      if (const u16 w = m_clValeur1.nGetTypeCode(); !m_clValeur1.bEstNull() && w >= 2 && w <= 8 && w != 5) {
        // An integer of 1 to 4 bytes is negated in 8 bytes, the node's
        // type: its own width has no opposite of its least value (nor an
        // unsigned one of any value but 0).
        long long n = 0;
        (void)m_clValeur1.nGetINT_64(&n);
        if (!pclResultat->bAffecteFixe(9, static_cast<u64>(-n))) {
          CAny cl;
          cl.bAffecteFixe(9, static_cast<u64>(-n));
          *pclResultat = cl;
        }
        return;
      }
      // The least 8-byte integer's opposite is a real.
      nCalculSQL(eCALCULENTIER::kNEGATIF, m_clValeur1, m_clValeur1, pclResultat);
      if (m_clValeur1.bEstNull()) pclResultat->SetNull(true);
      return;
    case op::kNVL: case op::kISNULL: case op::kIFNULL:
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(pclResultat);
      if ((m_pclOp1 == nullptr || pclResultat->bEstNull()) && m_pclOp2 != nullptr) m_pclOp2->Evalue(pclResultat);
      return;
    case 9: case 10: case 11: case 12: case 13: case 14: {
      // A literal operand's value is compared where the literal keeps it;
      // the general comparisons below take both values in the work values.
      const CAny* tabValeurs[2] = {&m_clValeur1, &m_clValeur2};
      const int nComparaison = __ConversionFoncComparaison2(&m_clValeur1, &m_clValeur2, tabValeurs);
      if (tabValeurs[0]->bEstNull() || tabValeurs[1]->bEstNull()) return _SetResultatBOOLNull(pclResultat, nullptr);
      bool b = false;
      if (nComparaison == kCOMPARE_TEXTE1 || nComparaison == kCOMPARE_TEXTE2) {
        // The text that writes no number follows the number.
        if (bReponse(m_eOp, nComparaison == kCOMPARE_TEXTE1 ? 1 : -1, &b)) SetBooleen(pclResultat, b);
        return;
      }
      const bool bNombres = nComparaison == kCOMPARE_NOMBRES;
      if (((m_byFlagsB & kB_UNICODE) == 0 || bNombres) && bCompareEntiers(m_eOp, *tabValeurs[0], *tabValeurs[1], &b)) {
        SetBooleen(pclResultat, b);
        return;
      }
      if (tabValeurs[0] != &m_clValeur1) m_clValeur1 = *tabValeurs[0];
      if (tabValeurs[1] != &m_clValeur2) m_clValeur2 = *tabValeurs[1];
      // A text's number met by a real: both reals (s_ReelAvecReel).
      if (bNombres) s_ReelAvecReel(&m_clValeur1, &m_clValeur2);
      if ((m_byFlagsB & kB_UNICODE) != 0 && !bNombres) {
        const int r = _eCompUnicode(m_clValeur1, m_clValeur2);
        if (bReponse(m_eOp, r, &b)) SetBooleen(pclResultat, b);
        return;
      }
      switch (m_eOp) {
        case 9: nEgalite(m_clValeur1, m_clValeur2, pclResultat, 0); break;
        case 10: nDifferent(m_clValeur1, m_clValeur2, pclResultat, 0); break;
        case 11: nInferieur(m_clValeur1, m_clValeur2, pclResultat, 0); break;
        case 12: nInfEgal(m_clValeur1, m_clValeur2, pclResultat, 0); break;
        case 13: nSuperieur(m_clValeur1, m_clValeur2, pclResultat, 0); break;
        default: nSupEgal(m_clValeur1, m_clValeur2, pclResultat, 0); break;
      }
      return;
    }
    case op::kPRESQUE_EGAL: case op::kSOUPLE_EGAL:
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&m_clValeur1);
      if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&m_clValeur2);
      if (m_clValeur1.bEstNull() || m_clValeur2.bEstNull()) return _SetResultatBOOLNull(pclResultat, nullptr);
      NormaliseBooleen(&m_clValeur1);
      NormaliseBooleen(&m_clValeur2);
      if (m_eOp == op::kPRESQUE_EGAL)
        nPresqueEgal(m_clValeur1, m_clValeur2, pclResultat, 0);
      else
        nSoupleEgal(m_clValeur1, m_clValeur2, pclResultat, 0);
      return;
    case op::kET: case op::kOU:
      __EvalueEtOu(pclResultat);
      return;
    case op::kNON:
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&m_clValeur1);
      if (m_pclOp1 == nullptr || m_clValeur1.bEstNull()) return _SetResultatBOOLNull(pclResultat, nullptr);
      nNot(m_clValeur1, pclResultat, 0);
      return;
    case op::kNULL: {
      if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&m_clValeur1);
      const bool bNull = m_pclOp1 == nullptr || m_clValeur1.bEstNull();
      SetBooleen(pclResultat, bNegation() ? !bNull : bNull);
      return;
    }
    case op::kXOR: {
      const auto Lit = [](COpExpression* pcl, CAny* pclValeur) {
        if (pcl == nullptr) return -1;
        pcl->Evalue(pclValeur);
        if (pcl->m_eOp == op::kFULLTEXT && !pclValeur->bEstNull()) pclValeur->__nCastTo(1, nullptr, 0);
        return pclValeur->bEstNull() ? -1 : Verite(*pclValeur);
      };
      const int v1 = Lit(m_pclOp1, &m_clValeur1);
      const int v2 = Lit(m_pclOp2, &m_clValeur2);
      if (v1 == -1 || v2 == -1) return _SetResultatBOOLNull(pclResultat, nullptr);
      SetBooleen(pclResultat, (v1 != 0) != (v2 != 0));
      return;
    }
    default:
      return;
  }
}

// ---- A conjunction of whole-number comparisons, without work values.

struct COpExpression::STConjonctionLue {
  // A column's value: the node read, and its whole number (NULL aside).
  struct STLue {
    const COpExpression* pclColonne;
    bool bNull;
    i64 n;
  };
  static constexpr int kMAX_LUES = 4;
  STLue tab[kMAX_LUES];
  int nLues = 0;
  CAny cl;
};

namespace {

// Two column nodes read the same value of the current row: the same node,
// or two column references to the same element of the same bound item,
// read with the same options (a BETWEEN's column and its copy).
bool bMemeLecture(const COpExpression* a, const COpExpression* b) {
  if (a == b) return true;
  if (typeid(*a) != typeid(COpColonne) || typeid(*b) != typeid(COpColonne)) return false;
  const auto* x = static_cast<const COpColonne*>(a);
  const auto* y = static_cast<const COpColonne*>(b);
  return x->piGetItemData() != nullptr && x->piGetItemData() == y->piGetItemData() &&
         x->pclGetColonne() != nullptr && y->pclGetColonne() != nullptr &&
         x->pclGetColonne()->nGetIndice() == y->pclGetColonne()->nGetIndice() &&
         ((x->byGetFlagsA() ^ y->byGetFlagsA()) & COpExpression::kA_VALEUR_ENUMEREE) == 0;
}

}  // namespace

int COpExpression::nVeriteConjonctionEntiere() {
  STConjonctionLue st;
  return __nVeriteConjonction(&st, 0);
}

int COpExpression::__nVeriteConjonction(STConjonctionLue* pst, int nProfondeur) {
  if (m_eOp != op::kET) return __nVeriteComparaisonEntiere(pst);
  if (nProfondeur >= 8 || m_pclOp1 == nullptr || m_pclOp2 == nullptr) return -1;
  // A false operand decides, as __EvalueEtOu's first operand does; a NULL
  // one is false to a filter as the AND's NULL is.
  const int v1 = m_pclOp1->__nVeriteConjonction(pst, nProfondeur + 1);
  if (v1 != 1) return v1;
  return m_pclOp2->__nVeriteConjonction(pst, nProfondeur + 1);
}

int COpExpression::__nVeriteComparaisonEntiere(STConjonctionLue* pst) {
  if (m_eOp < op::kEGAL || m_eOp > op::kSUP_EGAL) return -1;
  // Prepared by a first evaluation, of fixed types, plain values compared
  // (no key forms), no collation: Evalue's road reads the column into its
  // work value, casts it only when its type is not the comparison's, and
  // compares two whole numbers of 4 or 8 bytes by bCompareEntiers.
  constexpr u8 kPRETE = kA_COMPARAISON_PRETE | kA_DYNAMIQUE_TESTE | kA_DIRECT;
  if ((m_byFlagsA & (kPRETE | kA_DYNAMIQUE)) != kPRETE || (m_byFlagsB & kB_UNICODE) != 0) return -1;
  const u16 wType = m_wTypeKLComparaison & 0xFF;
  if (wType != 8 && wType != 9) return -1;
  COpExpression* pclColonne = m_pclOp1;
  COpExpression* pclOp = m_pclOp2;
  if (pclColonne == nullptr || pclOp == nullptr || pclColonne->m_eOp != op::kCOLONNE ||
      pclOp->m_eOp != op::kLITTERAL || typeid(*pclOp) != typeid(COpLitteral))
    return -1;
  // A column node without its item leaves the work value as it was.
  if (typeid(*pclColonne) == typeid(COpColonne) && static_cast<COpColonne*>(pclColonne)->piGetItemData() == nullptr)
    return -1;
  if (gstLiaisonCalcul.pfnEgalite == nullptr || gstLiaisonCalcul.pfnInferieur == nullptr ||
      gstLiaisonCalcul.pfnSuperieur == nullptr)
    return -1;
  const CAny* pclLitteral = static_cast<COpLitteral*>(pclOp)->pclGetValeurConvert2(
      this, m_wTypeCleComparaison, 0, 1, m_wTypeKLComparaison, m_eTypeComparaison);
  const u16 wLitteral = pclLitteral->nGetType();
  if (wLitteral != 8 && wLitteral != 9) return -1;
  i64 y = 0;
  if (wLitteral == 8) {
    i32 n = 0;
    std::memcpy(&n, pclLitteral->pGetValeur(), 4);
    y = n;
  } else {
    std::memcpy(&y, pclLitteral->pGetValeur(), 8);
  }
  const STConjonctionLue::STLue* pclLue = nullptr;
  for (int i = 0; i < pst->nLues && pclLue == nullptr; ++i)
    if (bMemeLecture(pst->tab[i].pclColonne, pclColonne)) pclLue = &pst->tab[i];
  STConjonctionLue::STLue stLue{pclColonne, false, 0};
  if (pclLue == nullptr) {
    pclColonne->Evalue(&pst->cl);
    const u16 w = pst->cl.nGetType();
    if (pst->cl.bEstNull()) {
      stLue.bNull = true;
    } else if (w != wType && !(w == 8 && wType == 9)) {
      // Another type is cast by Evalue's road (a 4-byte value widened to
      // 8 keeps its number, read as it stands here).
      return -1;
    } else if (w == 8) {
      i32 n = 0;
      std::memcpy(&n, pst->cl.pGetValeur(), 4);
      stLue.n = n;
    } else {
      std::memcpy(&stLue.n, pst->cl.pGetValeur(), 8);
    }
    if (pst->nLues < STConjonctionLue::kMAX_LUES) pst->tab[pst->nLues++] = stLue;
    pclLue = &stLue;
  }
  if (pclLue->bNull) return 0;
  const i64 x = pclLue->n;
  switch (m_eOp) {
    case op::kEGAL: return x == y ? 1 : 0;
    case op::kDIFFERENT: return x != y ? 1 : 0;
    case op::kINFERIEUR: return x < y ? 1 : 0;
    case op::kINF_EGAL: return x <= y ? 1 : 0;
    case op::kSUPERIEUR: return x > y ? 1 : 0;
    default: return x >= y ? 1 : 0;
  }
}

}  // namespace vj
