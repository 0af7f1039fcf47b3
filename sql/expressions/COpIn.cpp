/*
 * Tests whether a value belongs to a list, and verifies, sorts, writes and copies that test. On
 * the first evaluation __PreCompute chooses how values are compared and, when the list is
 * constant, loads the prepared values into a hash set that later rows search. If a value can
 * change from row to row, each evaluation goes through the list instead, with the same preparation
 * and the same equality. The set depends on m_stMode, m_wConversion and kB_UNICODE, so these are
 * settled before it is filled. Replacing a lone parameter by a list of literals discards the set,
 * and the next evaluation builds it again.
 */
#include "sql/expressions/COpIn.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "db/items/CInfoType.h"
#include "include/ICombinaisonVM.h"
#include "include/IDecimal.h"
#include "include/IEnumerationVM.h"
#include "include/ILocale.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/CalculEntierSQL.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/parser/TypesQB.h"
#include "sql/statements/CParameterValueSet.h"
#include "util/any/CAnyOperateurs.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/Escapes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

template <typename T>
void Ajoute(std::basic_string<T> s, CTSimpleArray<CAny*>* ptab) {
  // Doubled apostrophes collapse to one.
  PurgeQuote(s.data(), 0);
  // PurgeQuote shortens the text in place and leaves the string's size as it was, so the size is
  // taken again from the terminator.
  s.resize(std::char_traits<T>::length(s.c_str()));
  auto pcl = std::make_unique<CAny>();
  pcl->__SetType(sizeof(T) == 1 ? 18 : 110);
  pcl->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(T)));
  pcl->SetFlags(0);
  // The array grows before the value is released to it: if growing throws, the unique_ptr still
  // frees the value.
  const unsigned int n = ptab->nGetNbElement();
  ptab->xSetNumItems(n + 1, false);
  (*ptab)[n] = pcl.release();
}

}  // namespace

// Cuts a text into items at semicolons, tabs and CR LF pairs. An item that starts with an
// apostrophe may contain separators: 'a;b';c gives a;b and c. Without apostrophes, an empty
// stretch is still an item, so a;;b gives three and a; gives two, the last one empty.
template <typename T>
void COpIn::_ExtraitListe(const T* psz, CTSimpleArray<CAny*>* ptabValeurs) {
  if (psz == nullptr || ptabValeurs == nullptr) return;
  const std::basic_string<T> s(psz);
  const std::size_t n = s.size();
  std::size_t nDebut = 0;
  bool bDebut = true;
  std::size_t nOuvrante = std::basic_string<T>::npos;
  std::size_t nDerniere = 0;
  bool bImpaire = false;
  // The loop goes one step past the last character, so that the end of the text closes the last
  // item just as a separator would.
  for (std::size_t i = 0; i <= n; ++i) {
    const bool bFin = i == n;
    const T c = bFin ? T(0) : s[i];
    const bool bCRLF = !bFin && c == T('\r') && i + 1 < n && s[i + 1] == T('\n');
    if (bFin || c == T(';') || c == T('\t') || bCRLF) {
      if (nOuvrante == std::basic_string<T>::npos) {
        Ajoute(s.substr(nDebut, i - nDebut), ptabValeurs);
      } else if (bImpaire) {
        // bImpaire is true after an odd number of apostrophes beyond the opening one, which means
        // that the item is closed. In 'it''s' they stand at 0, 3, 4 and 6: the state goes true,
        // false, true, and the 5 characters from 1 to 5 are taken. Ajoute then makes it's of them.
        // Anything between the closing apostrophe and the separator is dropped.
        Ajoute(s.substr(nOuvrante + 1, nDerniere - nOuvrante - 1), ptabValeurs);
      } else {
        continue;  // still open: the separator is the item's (dropped at the end)
      }
      // Steps over the LF, which would otherwise begin the next item.
      if (bCRLF) ++i;
      nDebut = i + 1;
      bDebut = true;
      nOuvrante = std::basic_string<T>::npos;
      bImpaire = false;
      continue;
    }
    // bDebut stays true while blanks are skipped, so an apostrophe after them still opens a quoted
    // item. Blanks after the start of an unquoted item are kept.
    if (bDebut && c == T(' ')) {
      // Blanks before an item are not its own.
      nDebut = i + 1;
      continue;
    }
    if (c == T('\'')) {
      if (bDebut) {
        nOuvrante = i;
      } else {
        nDerniere = i;
        bImpaire = !bImpaire;
      }
    }
    bDebut = false;
  }
}

bool CCmpOp::operator()(COpExpression* const& a, COpExpression* const& b) const {
  CAny* pclA = a != nullptr ? a->pclGetValeur() : nullptr;
  CAny* pclB = b != nullptr ? b->pclGetValeur() : nullptr;
  // NULLs (and absent values) come after every value, so that the order is
  // strict: answering false both ways for a NULL made it equivalent to two
  // values that are not, and a sort may then read out of its array.
  const bool bNullA = pclA == nullptr || pclA->bEstNull();
  const bool bNullB = pclB == nullptr || pclB->bEstNull();
  // With one NULL, the answer is true when the value is on the left: 5 comes before NULL, and NULL
  // does not come before 5. Two NULLs give false both ways, which makes them equivalent.
  if (bNullA || bNullB) return !bNullA;
  signed char bAvant = 0;
  const int n = m_bCollation && m_pclCollation != nullptr ? m_pclCollation->nInferieurUnicode(*pclA, *pclB, &bAvant)
                                                          : nInferieur(*pclA, *pclB, &bAvant, 0);
  // A comparison that reports an error counts as not before.
  return n == 0 && bAvant != 0;
}

// ---- The node.

namespace {

void SetBooleenIn(CAny* pcl, bool b) {
  pcl->__SetType(1);
  *static_cast<i32*>(pcl->pGetValeur()) = b ? 1 : 0;
  pcl->SetFlags(0);
}

// The wrapping sum of the little-endian 32-bit words wholly inside the
// first 261 bytes, plus each remaining byte.
u32 HashOctets(const unsigned char* p, unsigned long n) {
  if (p == nullptr) return 0;
  // Only the start of a long value is hashed. Two values that differ after byte 261 fall on the
  // same hash and are told apart by the equality. At the limit, 65 words cover 260 bytes and the
  // last byte is added alone.
  n = std::min<unsigned long>(n, 261);
  u32 h = 0;
  unsigned long i = 0;
  for (; i + 4 <= n; i += 4) {
    h += static_cast<u32>(p[i]) | (static_cast<u32>(p[i + 1]) << 8) | (static_cast<u32>(p[i + 2]) << 16) |
         (static_cast<u32>(p[i + 3]) << 24);
  }
  for (; i < n; ++i) h += p[i];
  return h;
}

// Any fixed value serves: a NULL decimal never equals a tested value.
constexpr u32 kHASH_DECIMAL_NULL = 0x0DEC0000u;

}  // namespace

// Has to agree with the equality below: two values that compare equal must hash alike, or the set
// would miss a match. This is why the Unicode case asks the collator of the tested expression, and
// why the mode must not change while the set is filled.
u32 COpIn::CCmpAny::operator()(CAny* const& pcl) const {
  if (pcl == nullptr) return 0;
  if (m_pclNoeud != nullptr && (m_pclNoeud->m_byFlagsB & kB_UNICODE) != 0 && m_pclNoeud->m_pclOp1 != nullptr) {
    ILocale* pi = m_pclNoeud->m_pclOp1->xpiGetCollatorWithError();
    if (m_bPrepare != 0) {
      static const unsigned short s_wVide = 0;
      // In prepared mode the value is expected to be a binary key of 16-bit units. Whatever has no
      // such units is hashed as the empty text, so that it still has a defined hash.
      if (pcl->nGetTypeCode() != 28 || pcl->bEstNull()) return pi->dwHash(&s_wVide, 0);
      const auto& bin = *static_cast<const CKLBIN*>(pcl->pGetValeur());
      if (bin.nGetTaille() < 2 || bin.pbyGet() == nullptr) return pi->dwHash(&s_wVide, 0);
      // The units are copied when the bytes are not aligned for them.
      std::vector<unsigned short> tab(bin.nGetTaille() / 2);
      std::memcpy(tab.data(), bin.pbyGet(), tab.size() * sizeof(unsigned short));
      return pi->dwHash(tab.data(), static_cast<int>(tab.size()));
    }
    CXYString<wchar_t> s;
    pcl->__nFillString(&s, nullptr);
    return pi->dwHashWide(s.pszGet() != nullptr ? s.pszGet() : L"");
  }
  if (pcl->nGetTypeCode() == 13) {
    // Equal decimals hash alike whatever their scale: by their value.
    IDecimal* pi = pcl->bEstNull() ? nullptr : *static_cast<IDecimal* const*>(pcl->pGetValeur());
    if (pi == nullptr) return kHASH_DECIMAL_NULL;
    // The scale is lost in the conversion to a real: 1.5 and 1.50 give the same 8 bytes. Different
    // decimals may round to the same real, which costs a collision and no wrong match, as the
    // equality decides on the values themselves.
    double d = 0;
    pi->vnGetR8(&d);
    if (d == 0) d = 0;  // -0 and 0
    unsigned char ab[sizeof d];
    std::memcpy(ab, &d, sizeof d);
    return HashOctets(ab, sizeof d);
  }
  void* p = nullptr;
  unsigned long n = 0;
  // If the address or the size cannot be read, the hash is 0 and the equality alone decides.
  if (pcl->pclGetKind()->nGetDataAdr(&p) != 0 || pcl->pclGetKind()->nGetDataSize(&n) != 0) return 0;
  return HashOctets(static_cast<const unsigned char*>(p), n);
}

// A SQL NULL equals nothing here, itself included, so a NULL in the list never produces a match.
// Null pointers do equal each other. A comparison that fails counts as different.
bool COpIn::CCmpAny::operator()(CAny* const& a, CAny* const& b) const {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->bEstNull() || b->bEstNull()) return false;
  signed char bEgal = 0;
  if (m_pclNoeud != nullptr && (m_pclNoeud->m_byFlagsB & kB_UNICODE) != 0 && m_pclNoeud->m_pclOp1 != nullptr) {
    if (m_pclNoeud->m_pclOp1->nEgaliteUnicode(*a, *b, &bEgal, m_bPrepare) != 0) return false;
    return bEgal != 0;
  }
  return nEgalite(*a, *b, &bEgal, 0) == 0 && bEgal != 0;
}

COpIn::COpIn(COpExpression* pclTeste, signed char bNon, ICommandeForOp* piCommande)
    : COpExpression(op::kIN, pclTeste, nullptr, piCommande) {
  // A new node starts unsorted, and its negation comes from bNon alone, whatever the base left in
  // these two bits.
  m_byFlagsB &= static_cast<u8>(~(kB_NEGATION | kB_TRIE));
  if (bNon != 0) m_byFlagsB |= kB_NEGATION;
  m_tabValeurs.reserve(5);
}

COpIn::COpIn() { m_eOp = op::kIN; }

COpIn::~COpIn() {
  // The set goes first, while the node that its comparator points to is still whole. The values
  // then lose the references that AjouteValeur or a copy took.
  __LibereEnsemble();
  for (COpExpression* pcl : m_tabValeurs) s_Libere(pcl);
}

void COpIn::__LibereEnsemble() {
  if (m_pclEnsemble == nullptr) return;
  unsigned int n = 0;
  CAny** ppcl = nullptr;
  // Each value freed leaves a null key in its place: the end of the walk
  // may shrink the set, which hashes its keys again, and a null key is
  // hashed without being read (nor the collator asked, which may be gone).
  while (m_pclEnsemble->bParseKey(&n, &ppcl)) {
    delete *ppcl;
    *ppcl = nullptr;
  }
  m_pclEnsemble.reset();
}

// Takes one reference on the value, given back by the destructor. A null is ignored and adds no
// slot.
void COpIn::AjouteValeur(COpExpression* pcl) {
  if (pcl == nullptr) return;
  m_tabValeurs.push_back(s_pclPrend(pcl));
}

// Position 0 is the tested expression and position k is value k - 1, with empty slots skipped.
// With three values, n goes from 0 to 3, and at 4 the walk returns null. The overload below
// follows the same numbering, but returns slots that can be overwritten.
const COpExpression* COpIn::vpclGetOperande(unsigned int& n) const {
  while (n <= m_tabValeurs.size()) {
    const COpExpression* pcl = n == 0 ? m_pclOp1 : m_tabValeurs[n - 1];
    ++n;
    if (pcl != nullptr) return pcl;
  }
  return nullptr;
}

COpExpression** COpIn::vppclGetOperande(unsigned int& n) {
  while (n <= m_tabValeurs.size()) {
    COpExpression** ppcl = n == 0 ? &m_pclOp1 : &m_tabValeurs[n - 1];
    ++n;
    if (*ppcl != nullptr) return ppcl;
  }
  return nullptr;
}

// One more than the deepest operand: operands of depths 1 and 3 give 4.
int COpIn::CalcProfondeur() const {
  int n = 0;
  unsigned int i = 0;
  while (const COpExpression* pcl = vpclGetOperande(i)) n = std::max(n, pcl->CalcProfondeur());
  return 1 + n;
}

bool COpIn::operator==(const COpExpression& other) const {
  // IN and NOT IN over the same list select complementary rows.
  if (!COpExpression::operator==(other) || other.bNegation() != bNegation()) return false;
  const auto* pclAutre = dynamic_cast<const COpIn*>(&other);
  if (pclAutre == nullptr || pclAutre->m_tabValeurs.size() != m_tabValeurs.size()) return false;
  // Values are compared by position, so IN (1, 2) and IN (2, 1) differ unless SortTabValeur has
  // put both lists in the same order.
  for (std::size_t i = 0; i < m_tabValeurs.size(); ++i) {
    const COpExpression* a = m_tabValeurs[i];
    const COpExpression* b = pclAutre->m_tabValeurs[i];
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
      continue;
    }
    if (!(*a == *b)) return false;
  }
  return true;
}

// ---- Verification.

bool COpIn::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // The base check comes first, because the type read from the tested expression just below serves
  // as the context for the values.
  if (!COpExpression::bVerifie(pclCorrecteur, bFlag)) return false;
  const u32 eTeste = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) : 0;
  const bool bDynamique = m_pclOp1 != nullptr && m_pclOp1->vbTypeDynamique();
  for (COpExpression* pcl : m_tabValeurs) {
    if (pcl == nullptr) continue;
    // Each value types itself against the tested expression.
    if (bDynamique)
      pclCorrecteur->RAZContexte();
    else
      pclCorrecteur->SetContexte(eTeste);
    // A value of the list is not the root of a condition, so the root flag is removed before it is
    // verified.
    pcl->SetFlagsA(static_cast<u8>(pcl->byGetFlagsA() & ~kA_RACINE));
    if (!pcl->bVerifie(pclCorrecteur, bFlag)) return false;
  }
  if (m_pclOp1 != nullptr) m_pclOp1->InitializeIntegerAndDecimalPart(pclCorrecteur, nullptr, nullptr);
  return __bVerifieEnum(pclCorrecteur);
}

// Applies to tested types 42 and 43, and any other type passes unchanged. The literals of the list
// are cast to the tested item's enumeration or combination, and one that cannot be cast fails the
// verification. Values that are not literals are left alone.
bool COpIn::__bVerifieEnum(CCorrecteurSql* pclCorrecteur) {
  if (m_pclOp1 == nullptr) return true;
  const u32 e = m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  if (e != 42 && e != 43) return true;
  // The flag is given only if the tested side is a column and each value is a literal. A single
  // parameter or computed value in the list removes it from the column and the literals alike, so
  // both sides are always read in the same form. The evaluation skips its type conversion where
  // the flag is set.
  bool bNumero = m_pclOp1->eGetOperateur() == op::kCOLONNE;
  for (COpExpression* pcl : m_tabValeurs) {
    if (pcl == nullptr || dynamic_cast<COpLitteral*>(pcl) == nullptr) bNumero = false;
  }
  const auto Marque = [bNumero](COpExpression* pcl) {
    pcl->SetFlagsA(static_cast<u8>(bNumero ? pcl->byGetFlagsA() | kA_VALEUR_ENUMEREE
                                           : pcl->byGetFlagsA() & ~kA_VALEUR_ENUMEREE));
  };
  Marque(m_pclOp1);
  IEnumerationVM* piEnumeration = e == 42 ? m_pclOp1->piGetEnumerationVM(m_piCommande, nullptr) : nullptr;
  ICombinaisonVM* piCombinaison = e == 43 ? m_pclOp1->piGetCombinaisonVM(m_piCommande, nullptr) : nullptr;
  for (COpExpression* pcl : m_tabValeurs) {
    auto* pclLitteral = dynamic_cast<COpLitteral*>(pcl);
    if (pclLitteral == nullptr) continue;
    Marque(pclLitteral);
    const bool bOk = e == 42 ? pclLitteral->bCastToEnumeration(pclCorrecteur, piEnumeration)
                             : pclLitteral->bCastToCombinaison(pclCorrecteur, piCombinaison);
    if (!bOk) return false;
  }
  return true;
}

// ---- Evaluation.

COpIn::stMode COpIn::__stMode() const {
  // Derives the comparison mode from the type and key type of the tested expression: bUnicode asks
  // for its collator, bPrepare for comparison by generic keys. Both can be set. Type 10 gives
  // bPrepare alone whatever its key type, while type 39 with a key type of 0 gives bUnicode
  // without bPrepare.
  stMode st;
  if (m_pclOp1 == nullptr) return st;
  const u32 t = m_pclOp1->eGetTypeQB();
  const u16 k = m_pclOp1->wGetTypeCle();
  st.bUnicode = (t == 39 || t == 40) && (k & 0x03) == 0;
  const bool bTexte = bIsQBTypeTexte(t) || t == 10 || t == 11 || t == 12 || t == 14 || t == 23;
  st.bPrepare = bTexte && (!st.bUnicode || (k & 0x60) != 0);
  if (st.bPrepare && dynamic_cast<const COpColonne*>(m_pclOp1) != nullptr) {
    // Asked once, when the set is made: the item's table says it.
    bool bComplete = false;
    bool bStricte = false;
    CCondition::s_RecupTypeRubriqueEspace(m_pclOp1, &bComplete, &bStricte, nullptr);
    st.bRetireEspace = bComplete;
  }
  return st;
}

// Has to run on the list's values and on the value sought alike: if trailing blanks were removed
// on one side only, equal texts would give different keys. It reads m_stMode, which __PreCompute
// must have set before the first call.
void COpIn::__PrepareValeurAvecEspace(CAny* pclValeur) const {
  if (m_pclOp1 == nullptr) return;
  signed char bIgnore = 0;
  signed char bAutre = 0;
  int nTaille = 0;
  m_pclOp1->vRecupTypeRubriqueEspace(&bIgnore, &bAutre, &nTaille);
  if (bIgnore != 0 || m_stMode.bRetireEspace) _RetireEspace(pclValeur);
}

// Brings one value of the list to the form in which it is compared. A null pointer means that the
// value can equal nothing the tested item holds, and callers leave it out. This differs from a
// CAny holding NULL, which is returned as it is.
std::unique_ptr<CAny> COpIn::__pclPrepareValeur(COpExpression* pcl, const stMode& st, u16 wConversion) {
  auto pclValeur = std::make_unique<CAny>();
  if (!st.bPrepare) {
    pcl->Evalue(pclValeur.get());
    if (pclValeur->bEstNull()) return pclValeur;
    // A date given as text is put into digits first, since the cast that follows works on that
    // form.
    if (wConversion == 26 || wConversion == 128) bTexteDateSQLEnChiffres(pclValeur.get());
    if ((m_pclOp1->byGetFlagsA() & kA_VALEUR_ENUMEREE) == 0 && wConversion != 0 &&
        pclValeur->nGetTypeCode() != wConversion) {
      // 7.5 in the list of an integer item equals none of its values, nor
      // does a value past its range.
      if (COpLitteral::s_bResteTelleQuelle(pclValeur.get(), wConversion)) return nullptr;
      pclValeur->__nCastTo(wConversion, nullptr, 0);
    }
    if (m_pclOp1->eGetTypeQB() == 41 && pclValeur->nGetTypeCode() == 13 && m_pclOp1->nGetPartieDecimale() >= 0 &&
        m_pclOp1->nGetPartieEntiere() >= 0) {
      IDecimal* pi = *static_cast<IDecimal* const*>(pclValeur->pGetValeur());
      if (pi != nullptr) {
        // The decimal is brought to the precision of the tested item, total digits first and then
        // decimals: 5 integer digits and 2 decimals ask for nCastTo(7, 2). A result with either of
        // its two low bits set leaves the value out.
        const int n = pi->nCastTo(m_pclOp1->nGetPartieEntiere() + m_pclOp1->nGetPartieDecimale(),
                                  m_pclOp1->nGetPartieDecimale());
        if ((n & 3) != 0) return nullptr;
      }
    }
    return pclValeur;
  }
  CAny clTravail;
  // The raw value is worked on in a temporary: pclValeur receives the key computed from it, or a
  // plain copy when no IQBUtil is available. Evalue makes the same choice for the value sought, so
  // both sides stay comparable.
  pcl->Evalue(&clTravail);
  if (m_pclOp1->eGetTypeQB() == 14) bTexteDateSQLEnChiffres(&clTravail);
  __PrepareValeurAvecEspace(&clTravail);
  if (IQBUtil* pi = CSQLManager::s_piGetQBUtil()) {
    pi->xCalculateGenericKeyValue(pclValeur.get(), &clTravail, m_pclOp1->eGetTypeQB(), m_pclOp1->wGetTypeCle(), 0);
  } else {
    *pclValeur = clTravail;
  }
  return pclValeur;
}

// Prepares the node for the evaluations that follow. The old set is freed first, and the mode, the
// Unicode flag and the conversion type are settled before any value is added, because the hash and
// the equality of the new set read them through the node.
void COpIn::__PreCompute() {
  __LibereEnsemble();
  m_stMode = __stMode();
  if (m_stMode.bUnicode)
    m_byFlagsB |= kB_UNICODE;
  else
    m_byFlagsB &= static_cast<u8>(~kB_UNICODE);
  // A conversion type of 0 means that values are compared in the type they come with.
  m_wConversion = 0;
  if (!m_stMode.bPrepare && m_pclOp1 != nullptr) {
    const CInfoType* pst = nullptr;
    if (TYPERUB_bGetType(m_pclOp1->eGetTypeQB(), &pst) && pst != nullptr) m_wConversion = pst->wTypeKL;
  }
  // A value that changes from row to row (a column, an outer reference)
  // cannot be kept from the first row.
  m_bParLigne = false;
  for (COpExpression* pcl : m_tabValeurs) {
    if (pcl != nullptr && !pcl->vbConstant(1)) m_bParLigne = true;
  }
  if (!m_bParLigne) {
    // The comparator keeps a pointer to this node, so the set must not outlive it or be handed to
    // another node.
    m_pclEnsemble = std::make_unique<CEnsemble>(static_cast<unsigned int>(m_tabValeurs.size()),
                                                CCmpAny(this, m_stMode.bPrepare ? 1 : 0));
    try {
      for (COpExpression* pcl : m_tabValeurs) {
        if (pcl == nullptr) continue;
        std::unique_ptr<CAny> pclValeur = __pclPrepareValeur(pcl, m_stMode, m_wConversion);
        // A value already in the set is freed by its unique_ptr: IN (3, 3) keeps one entry.
        if (pclValeur == nullptr || m_pclEnsemble->bGetElement(pclValeur.get(), nullptr, nullptr)) continue;
        m_pclEnsemble->xAddElement(pclValeur.get(), 0);
        // Ownership passes to the set after the insertion has succeeded. If xAddElement throws,
        // the unique_ptr frees this value and the handler below frees those already in the set.
        pclValeur.release();
      }
    } catch (...) {
      __LibereEnsemble();
      throw;
    }
  }
  // Reached only without an exception. After a failure m_bPrepare stays as it was, and since
  // Evalue calls here while it is false, the next evaluation tries again.
  m_bPrepare = true;
}

void COpIn::Evalue(CAny* pclResultat) {
  // Without a tested expression, or with a NULL one, the result is NULL for IN and NOT IN alike.
  // The list is not consulted.
  if (m_pclOp1 == nullptr) return _SetResultatBOOLNull(pclResultat, nullptr);
  m_pclOp1->Evalue(&m_clValeur1);
  if (m_clValeur1.bEstNull()) return _SetResultatBOOLNull(pclResultat, nullptr);
  if (!m_bPrepare) __PreCompute();
  // An integer operation's real past its integer (CalculEntierSQL.h) is
  // none of the list's integers.
  if (m_clValeur1.nGetTypeCode() == 12 &&
      bReelHorsEntier(m_clValeur1, m_wConversion != 0 ? m_wConversion : m_pclOp1->vwGetKLType(nullptr))) {
    // Not found, so the answer is the negation itself: false for IN, true for NOT IN.
    SetBooleenIn(pclResultat, bNegation());
    return;
  }
  // pclCherche points at the form to look up: the generic key in m_clValeur2 when one is computed,
  // otherwise m_clValeur1, cast if needed.
  CAny* pclCherche = &m_clValeur1;
  if (m_stMode.bPrepare) {
    __PrepareValeurAvecEspace(&m_clValeur1);
    if (IQBUtil* pi = CSQLManager::s_piGetQBUtil()) {
      pi->xCalculateGenericKeyValue(&m_clValeur2, &m_clValeur1, m_pclOp1->eGetTypeQB(), m_pclOp1->wGetTypeCle(), 0);
      pclCherche = &m_clValeur2;
    }
  } else if ((m_pclOp1->byGetFlagsA() & kA_VALEUR_ENUMEREE) == 0 && m_wConversion != 0 &&
             m_clValeur1.nGetTypeCode() != m_wConversion) {
    // The set's entries are of the conversion type: so is the value sought.
    m_clValeur1.__nCastTo(m_wConversion, nullptr, 0);
  }
  bool bTrouve = false;
  if (!m_bParLigne) {
    bTrouve = m_pclEnsemble != nullptr && m_pclEnsemble->bGetElement(pclCherche, nullptr, nullptr);
  } else {
    // Each value is evaluated again for the current row, with the preparation and equality that
    // the set would use, so both paths give the same answer. The search stops at the first match,
    // and later values are then not evaluated.
    const CCmpAny clCmp(this, m_stMode.bPrepare ? 1 : 0);
    for (COpExpression* pcl : m_tabValeurs) {
      if (pcl == nullptr) continue;
      std::unique_ptr<CAny> pclValeur = __pclPrepareValeur(pcl, m_stMode, m_wConversion);
      if (pclValeur != nullptr && clCmp(pclCherche, pclValeur.get())) {
        bTrouve = true;
        break;
      }
    }
  }
  // With 5 NOT IN (1, 2) nothing is found, and the negation turns that into true.
  SetBooleenIn(pclResultat, bNegation() ? !bTrouve : bTrouve);
}

bool COpIn::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

// Puts the values in order once, and kB_TRIE makes later calls return at once. The order uses the
// collation of the tested expression in Unicode mode, so the mode is worked out here without
// waiting for an evaluation.
void COpIn::SortTabValeur() {
  if ((m_byFlagsB & kB_TRIE) != 0) return;
  const stMode st = __stMode();
  if (st.bUnicode)
    m_byFlagsB |= kB_UNICODE;
  else
    m_byFlagsB &= static_cast<u8>(~kB_UNICODE);
  // Removed values are taken out of the list, so every slot holds one.
  std::sort(m_tabValeurs.begin(), m_tabValeurs.end(), CCmpOp(m_pclOp1, st.bUnicode));
  m_byFlagsB |= kB_TRIE;
}

// ---- Text.

void COpIn::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  if (bNegation())
    pclSortie->nConcat(L" NOT IN (", 9);
  else
    pclSortie->nConcat(L" IN (", 5);
  // The separator depends on whether a value has been written and not on the index, so an empty
  // slot at the head of the list leaves no stray comma.
  bool bPremier = true;
  for (COpExpression* pcl : m_tabValeurs) {
    if (pcl == nullptr) continue;
    if (!bPremier) pclSortie->nConcat(L" ,", 2);
    bPremier = false;
    pcl->vxNormalize(pclSortie, pclValeurs);
  }
  pclSortie->nConcat(L")", 1);
}

bool COpIn::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  // A false return, here or from a value below, can leave a partial text in pclSortie, which the
  // caller must not use as a complete condition.
  if (m_pclOp1 == nullptr || !m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
  if (bNegation()) pclSortie->nConcat(L"NOT ", 4);
  pclSortie->nConcat(L"IN", 2);
  pclSortie->nConcat(L" (", 2);
  bool bPremier = true;
  for (COpExpression* pcl : m_tabValeurs) {
    if (pcl == nullptr) continue;
    if (!bPremier) pclSortie->nConcat(L", ", 2);
    bPremier = false;
    if (!pcl->vbGetSQL(pclSortie, piAcces)) return false;
  }
  pclSortie->nConcat(L") ", 2);
  return true;
}

// ---- Parameters.

COpExpression* COpIn::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                           signed char bFlag) {
  // A parameter alone in the list may stand for several values, so its text is cut into items. In
  // a longer list, each parameter is replaced by one value in its own slot.
  if (m_tabValeurs.size() == 1 && m_tabValeurs[0] != nullptr && m_tabValeurs[0]->eGetOperateur() == op::kPARAMETRE &&
      dynamic_cast<COpParametre*>(m_tabValeurs[0]) != nullptr) {
    return __pclRemplaceParamParListe(clParametres, pclErreur, bFlag);
  }
  // The list is walked from its end so that erasing a slot does not move those still to be
  // visited. With slots 0, 1 and 2, erasing 1 moves only 2, which is already done.
  for (std::size_t i = m_tabValeurs.size(); i-- > 0;) {
    if (!bRemplaceParametreComplet(&m_tabValeurs[i], clParametres, pclErreur, bFlag)) return nullptr;
    if (m_tabValeurs[i] == nullptr) m_tabValeurs.erase(m_tabValeurs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Null here means that no value is left. The loop above also returns null when a replacement
  // fails.
  return m_tabValeurs.empty() ? nullptr : this;
}

COpExpression* COpIn::__pclRemplaceParamParListe(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                 signed char bFlag) {
  auto* pclParametre = static_cast<COpParametre*>(m_tabValeurs[0]);
  CAny* pclValeur = pclParametre->pclGetValueParam(clParametres);
  bool bVide = pclValeur == nullptr || pclValeur->nGetTypeCode() == 0 || pclValeur->bEstNull();
  CTSimpleArray<CAny*> tabItems;
  if (!bVide) {
    // The casts to text below work on a copy, which leaves the parameter's own value in its type.
    CAny clTexte(*pclValeur);
    const u16 w = clTexte.nGetTypeCode();
    // Types 16 and 110 are cut as wide text and the others as narrow text, so the items come out
    // as type 110 or type 18.
    if (w == 16 || w == 110) {
      const wchar_t* psz = nullptr;
      clTexte.__nCastToString(&psz, nullptr);
      bVide = psz == nullptr || *psz == 0;
      if (!bVide) _ExtraitListe(psz, &tabItems);
    } else {
      const char* psz = nullptr;
      clTexte.__nCastToString(&psz, nullptr);
      bVide = psz == nullptr || *psz == 0;
      if (!bVide) _ExtraitListe(psz, &tabItems);
    }
  }
  if (bVide) {
    // The condition leaves its parent. The drop is noted so that a
    // statement that writes (UPDATE, DELETE) can refuse to run without it;
    // a parameter that must be given is an error.
    if (bFlag != 0) {
      if (pclErreur != nullptr) {
        pclErreur->bLeveErreur(42, pclParametre->clGetTokenExpression().stGetPosition(),
                               pclParametre->sGetNomSansAccolade().c_str());
      }
    } else {
      clParametres.NoteAbandon(pclParametre->pszGetNom());
    }
    // The parameter is released after its name and position have been read. Clearing the list then
    // keeps the destructor from releasing it a second time.
    s_Libere(pclParametre);
    m_tabValeurs.clear();
    return nullptr;
  }
  std::vector<COpExpression*> tabLitteraux;
  try {
    for (unsigned int i = 0; i < tabItems.nGetNbElement(); ++i) {
      CAny* pclItem = tabItems[i];
      // The slot is emptied before the literal receives the item, so the cleanup below does not
      // delete a value that a literal already holds.
      tabItems[i] = nullptr;
      auto* pclLitteral = new COpLitteral(pclItem, 0);
      // The literals take the parameter's token, so an error about one of them points at the
      // parameter in the text of the query.
      pclLitteral->SetTokenExpression(&pclParametre->clGetTokenExpression());
      pclLitteral->SetRequete(m_piCommande);
      tabLitteraux.push_back(s_pclPrend(pclLitteral));
    }
  } catch (...) {
    for (unsigned int i = 0; i < tabItems.nGetNbElement(); ++i) delete tabItems[i];
    for (COpExpression* pcl : tabLitteraux) s_Libere(pcl);
    throw;
  }
  // Done last, once each literal has been made: the token is read from the parameter until then,
  // and an exception before this point leaves the list as it was.
  s_Libere(pclParametre);
  m_tabValeurs = std::move(tabLitteraux);
  // The set was built from the old list. Dropping it and clearing m_bPrepare makes the next Evalue
  // compute it again from the new literals.
  __LibereEnsemble();
  m_bPrepare = false;
  return m_tabValeurs.empty() ? nullptr : this;
}

// ---- Copies.

COpExpression* COpIn::Duplique(signed char b1, signed char b2) const {
  // The set is not duplicated: the new node builds its own on its first evaluation, with a
  // comparator that points to itself.
  auto* pcl = new COpIn(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr, bNegation() ? 1 : 0, m_piCommande);
  try {
    for (COpExpression* pclValeur : m_tabValeurs) {
      if (pclValeur != nullptr) pcl->AjouteValeur(pclValeur->Duplique(b1, b2));
    }
  } catch (...) {
    delete pcl;
    throw;
  }
  DuplicationVers(pcl);
  // The values were added in the same order, so the duplicate is sorted exactly when this node is.
  pcl->m_byFlagsB = static_cast<u8>((pcl->m_byFlagsB & ~kB_TRIE) | (m_byFlagsB & kB_TRIE));
  return pcl;
}

void COpIn::vxCopyContext(CContext* pclContexte, COpIn* pclSource, CHashTableBounce* pclCopies,
                          ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_byFlagsB = static_cast<u8>((m_byFlagsB & ~kB_TRIE) | (pclSource->m_byFlagsB & kB_TRIE));
  // The list held so far is released and emptied before the copies come in, so that none of the
  // old values stays among them.
  for (COpExpression* pcl : m_tabValeurs) s_Libere(pcl);
  m_tabValeurs.clear();
  m_tabValeurs.reserve(pclSource->m_tabValeurs.size());
  for (COpExpression* pcl : pclSource->m_tabValeurs) {
    // Empty slots of the source are not copied, so the copy's list can be shorter than the
    // source's.
    if (pcl == nullptr) continue;
    m_tabValeurs.push_back(s_pclPrend(s_pclCopieOperande(pcl, pclContexte, pclCopies, piInfo, nFlags)));
  }
}

COpExpression* COpIn::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags) {
  return s_pclCopieContexteDans<COpIn>(this, new COpIn(), pclContexte, pclCopies, piInfo, nFlags);
}

// The template's body is in a .cpp file, so its two character types are instantiated here for
// callers in other files to link with.
template void COpIn::_ExtraitListe<char>(const char*, CTSimpleArray<CAny*>*);
template void COpIn::_ExtraitListe<wchar_t>(const wchar_t*, CTSimpleArray<CAny*>*);

}  // namespace vj
