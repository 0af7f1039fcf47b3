/*
 * Copies a machine stack slot into the plain record that a host program reads. Setting a value
 * first clears the previous one, then chooses the record's kind from the slot's type word. Texts
 * and bytes are copied into owners held by the object, and the record points into those copies,
 * not into the slot. A text wanted in the other character width is converted on demand and its
 * pointer kept in the record. The multiple form uses its own record for the first value and an
 * array for the following ones.
 */
#include "vm/context/CValeurExterne.h"

#include <cstring>
#include <cwchar>

#include "util/strings/StringLocale.h"
#include "util/values/CKLMemoImage.h"
#include "util/values/CMoney.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

// The texts a record points to when its owner is empty: never null.
constexpr char kszVideA[1] = {0};
constexpr wchar_t kszVideW[1] = {0};
constexpr unsigned char kbyVide[1] = {0};

// Characters held in the slot's value area itself, up to their first zero.
template <typename T>
int nLongueurEnPlace(const CSLevel& cl) {
  const auto* p = reinterpret_cast<const T*>(cl.pbyGetValeur());
  // The bound counts characters, not bytes, so a text that fills the whole area without a zero
  // still stops at its end.
  const int nMax = CSLevel::kTAILLE_VALEUR / static_cast<int>(sizeof(T));
  int n = 0;
  while (n < nMax && p[n] != 0) ++n;
  return n;
}

}  // namespace

void CValeurExterne::RAZ() {
  m_strAnsi.Vide();
  m_strUnicode.Vide();
  m_clBinaire.Vide();
  // The record may point into the owners just emptied, so its pointers must go with them. The two
  // text getters also take a null pointer here to mean that no text is ready yet.
  s_Efface(&m_st);
}

void CValeurExterne::s_Efface(STValeurExterne* pst) { std::memset(pst, 0, STValeurExterne::kTAILLE_EFFACEE); }

void CValeurExterne::__SetChaineW(const CXYString<wchar_t>& cl) {
  m_strUnicode = cl;
  m_st.nGenre = STValeurExterne::GENRE_CHAINE_UNICODE;
  m_st.nValeur = static_cast<std::uint32_t>(m_strUnicode.nGetLongueur());
  // The address comes from the member copy, so it must be taken after the assignment and lasts
  // until that member changes.
  m_st.pszUnicode = m_strUnicode.bEstVide() ? kszVideW : m_strUnicode.pszGet();
}

void CValeurExterne::__SetChaineA(const CXYString<char>& cl) {
  m_strAnsi = cl;
  m_st.nGenre = STValeurExterne::GENRE_CHAINE_ANSI;
  m_st.nValeur = m_strAnsi.dwGetTailleOctets();
  m_st.pszAnsi = m_strAnsi.bEstVide() ? kszVideA : m_strAnsi.pszGet();
}

bool CValeurExterne::bSet(const CSLevel& cl) {
  RAZ();
  const u16 wType = cl.wGetType();
  // The null flag is kept apart from the kind: a null integer still gets its integer kind and
  // value below.
  m_st.bNull = (wType & 0x100) != 0 ? 1 : 0;
  const u16 wSansNull = static_cast<u16>(wType & ~0x100);
  // Splits the value into two halves: 0x100000002 gives nBas 2 and nHaut 1, while nValeur keeps
  // just the low half, 2. A 32-bit -1 is sign-extended first, so both halves become 0xFFFFFFFF.
  auto Entier8 = [this](std::int64_t n) {
    m_st.nValeur = static_cast<std::uint32_t>(n);
    m_st.nBas = static_cast<std::uint32_t>(n);
    m_st.nHaut = static_cast<std::uint32_t>(static_cast<std::uint64_t>(n) >> 32);
  };
  switch (wSansNull) {
    // These types are accepted but carry nothing across: the kind stays 0 and the result is true.
    case 0:
    case 138:
    case CTypeCommun::kTYPE_OBJET:
      return true;
    case 1:
      m_st.nGenre = STValeurExterne::GENRE_BOOLEEN;
      Entier8(cl.Lit<i32>() != 0 ? 1 : 0);
      return true;
    case 8:
    case 14:
    case 15:
      m_st.nGenre = STValeurExterne::GENRE_ENTIER;
      Entier8(cl.Lit<i32>());
      return true;
    case 4:
    case 5:
    case 9:
      m_st.nGenre = STValeurExterne::GENRE_ENTIER8;
      Entier8(cl.Lit<std::int64_t>());
      return true;
    case 10: {
      CMoney st;
      std::memcpy(&st, cl.pbyGetValeur(), sizeof st);
      m_st.nGenre = STValeurExterne::GENRE_REEL;
      m_st.dValeur = dMonetaireVersDouble(&st);
      return true;
    }
    case 11:
      m_st.nGenre = STValeurExterne::GENRE_REEL;
      m_st.dValeur = static_cast<double>(cl.Lit<float>());
      return true;
    case 12:
      m_st.nGenre = STValeurExterne::GENRE_REEL;
      m_st.dValeur = cl.Lit<double>();
      return true;
    case 16:
      __SetChaineW(*reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur()));
      return true;
    case 19:
      __SetChaineA(*reinterpret_cast<const CXYString<char>*>(cl.pbyGetValeur()));
      return true;
    case 17:
    case 128:
    case 129:
      __SetChaineA(CXYString<char>(reinterpret_cast<const char*>(cl.pbyGetValeur()), nLongueurEnPlace<char>(cl)));
      return true;
    case 24:
    case 25:
    case 81:
      __SetChaineW(
          CXYString<wchar_t>(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur()), nLongueurEnPlace<wchar_t>(cl)));
      return true;
    case 28:
      m_clBinaire = *reinterpret_cast<const CKLBIN*>(cl.pbyGetValeur());
      m_st.nGenre = STValeurExterne::GENRE_BINAIRE;
      m_st.nValeur = static_cast<std::uint32_t>(m_clBinaire.nGetTaille());
      m_st.pbyBinaire = m_clBinaire.bEstVide() ? kbyVide : m_clBinaire.pbyGet();
      return true;
    case 30: {
      const auto* pcl = static_cast<const CKLMemoImage*>(cl.pGetPointeur());
      const wchar_t* psz = pcl != nullptr ? pcl->pszGetNomImage() : nullptr;
      __SetChaineW(CXYString<wchar_t>(psz != nullptr ? psz : kszVideW));
      return true;
    }
    default:
      // Clears again because the null flag was already stored above.
      RAZ();
      return false;
  }
}

const char* CValeurExterne::GetValeur_ASTR() {
  if (m_st.pszAnsi != nullptr) return m_st.pszAnsi;
  // A number or an empty value has no wide text to convert, so the result is the static empty
  // string; the kind does not change.
  if (!m_strUnicode.bEstVide()) m_strAnsi.nAffecteConversionExplicite(m_strUnicode, STR_nGetCurrentCodePage());
  m_st.pszAnsi = m_strAnsi.bEstVide() ? kszVideA : m_strAnsi.pszGet();
  return m_st.pszAnsi;
}

const wchar_t* CValeurExterne::GetValeur_WSTR() {
  if (m_st.pszUnicode != nullptr) return m_st.pszUnicode;
  if (!m_strAnsi.bEstVide()) m_strUnicode.nAffecteConversionExplicite(m_strAnsi, STR_nGetCurrentCodePage());
  m_st.pszUnicode = m_strUnicode.bEstVide() ? kszVideW : m_strUnicode.pszGet();
  return m_st.pszUnicode;
}

void CMultiValeurExterne::RAZ() {
  CValeurExterne::RAZ();
  m_tabSuivant.clear();
}

bool CMultiValeurExterne::bSet(const CSLevel& cl) {
  RAZ();
  switch (cl.wGetTypeMasque()) {
    case CSLevel::kTYPE_PARAMETRES:
      return false;
    case CSLevel::kTYPE_MULTI_VALEUR: {
      const auto* tab = static_cast<const CSLevel*>(cl.pGetPointeur());
      const int n = tab != nullptr ? cl.nGetCompte() : 0;
      if (n < 1) return true;
      // The base call clears the first value alone, which is why the array had to be emptied
      // beforehand.
      if (!CValeurExterne::bSet(tab[0])) return false;
      for (int i = 1; i < n; ++i) {
        // The entry is appended before it is set. If the second of three slots is refused, the
        // first value stays set and the array holds one cleared entry.
        m_tabSuivant.push_back(std::make_unique<CValeurExterne>());
        if (!m_tabSuivant.back()->bSet(tab[i])) return false;
      }
      return true;
    }
    default:
      return CValeurExterne::bSet(cl);
  }
}

}  // namespace vj
