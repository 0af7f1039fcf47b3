// Multi-language strings: a caption, description or message of a translated
// application carries one text per language.
//
// CTStringML is a wide text tagged with one language. CTStringPL is a set of
// CTStringML entries, at most one per language as long as they are added
// through its operations (each looks the language up first), in a meaningful
// order, with a current language that "current" operations address; the
// current language may name a language without an entry. Plain lookups do
// not fall back: asking for a language the string does not hold gives an
// empty text. The ...Prefere and ...NonVide lookups fall back through the
// preferred-language table (geTabLanguePreferee: for each language, up to
// four languages tried after it, in order; most fall back to English (UK),
// then English (US)). A new language is seeded from another one only on
// request (AjouteLangue(eLANGUE, eLANGUE), SynchronisePrefere).
//
// Complete-string form: for each entry in order whose text is not empty,
// "%03d%s" (language number with at least three digits, then the text), the
// pieces joined with "|": French "Bonjour" and English (UK) "Hello" give
// "001Bonjour|002Hello".
//
// Serialised form, at the buffer's cursor (little-endian):
//   u32 current language, u32 count n, then n times: u32 language, the text
//   written by CVJBuffer::SaveString in the caller's string mode, with the
//   code page of the language's character set (the 8-bit modes use it).
//
// Entries are created with the throwing new through three allocation hooks,
// so that a subclass can give its entries another type. One thread at a time.
#pragma once

#include "include/eLANGUE.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CTTableau.h"
#include "util/strings/CTString.h"

namespace vj {

class CListeLangue;
class IVM;
class IProjet;

// The preferred-language table: row e lists the languages tried after e, in
// order, ended by 0 (languages 0 to 65).
constexpr int kNB_LANGUES_PREFEREES = 66;
extern const u32 (&geTabLanguePreferee)[kNB_LANGUES_PREFEREES][5];

class CTStringML {
 public:
  explicit CTStringML(eLANGUE e) : m_eLangue(e) {}
  CTStringML(const CTString& cl, eLANGUE e) : m_clTexte(cl), m_eLangue(e) {}
  CTStringML(const CTStringML& cl) = default;
  CTStringML& operator=(const CTStringML& cl) = default;
  // Replaces the text; the language stays.
  CTStringML& operator=(const wchar_t* psz) {
    m_clTexte = psz;
    return *this;
  }
  virtual ~CTStringML() = default;

  // Sets the language; returns the previous one.
  eLANGUE eSetLangue(eLANGUE e) {
    const eLANGUE eAncienne = m_eLangue;
    m_eLangue = e;
    return eAncienne;
  }
  eLANGUE eGetLangue() const { return m_eLangue; }
  const wchar_t* pszGet() const { return m_clTexte.pszGet(); }
  CTString& clTexte() { return m_clTexte; }
  const CTString& clTexte() const { return m_clTexte; }

  // Same language and exactly the same text.
  bool operator==(const CTStringML& cl) const;
  bool operator!=(const CTStringML& cl) const { return !(*this == cl); }
  // -2 when the languages differ; otherwise STR_nCompareW of the texts.
  int nCompare(const CTStringML& cl, unsigned int nFlags) const;

 private:
  CTString m_clTexte;
  eLANGUE m_eLangue;
};

class CTStringPL {
 public:
  static constexpr int kPAS_TABLEAU = 20;
  static constexpr int kSEUIL_TABLEAU = 30;
  static constexpr const wchar_t* kSEPARATEUR = L"|";

  CTStringPL();
  // One empty entry per language of the list, in its order; the current
  // language is the list's first (0 when the list is absent or empty).
  explicit CTStringPL(CListeLangue* pcl);
  // From the complete-string form.
  explicit CTStringPL(const wchar_t* psz);
  // Resource string n of the running library, read as a complete string.
  explicit CTStringPL(unsigned int n);
  CTStringPL(const CTStringPL& cl);
  CTStringPL& operator=(const CTStringPL& cl);
  virtual ~CTStringPL();

  void SupprimeTouteLangue() { __VideChaine(); }
  // True when no entry has a non-empty text.
  bool bEstVide() const;
  bool bEstVideTouteLangue() const { return bEstVide(); }
  int _nIndiceLangue(eLANGUE e) const;
  // The language's text; the empty text when it has no entry (never null).
  const wchar_t* pszRecupLibelleDeLangue(eLANGUE e) const;
  // The current language's entry takes the text (nothing without an entry).
  void SetLibelleEnCours(const wchar_t* psz);
  // The language's entry takes the text, appended when missing; language 0
  // is ignored.
  void SetLibelleDeLangue(const CTString& cl, eLANGUE e);
  void SetLibelleDeLangue(const wchar_t* psz, eLANGUE e);
  void SetLibelleTouteLangue(const wchar_t* psz);
  void ConcatTouteLangue(const wchar_t* psz);
  // Every occurrence of the pattern, exactly, in every entry.
  void Remplace(const wchar_t* pszMotif, const wchar_t* pszPar);
  // Makes the language current; a missing entry is appended, with the text
  // when one is given. An existing entry keeps its text.
  void ChangeLangue(eLANGUE e, const wchar_t* psz);
  // An empty entry for the language when it has none; the current language
  // stays.
  void AjouteLangue(eLANGUE e);
  // When eNouvelle has no entry: one with the text of eSource's (empty when
  // it has none). The current language stays.
  void AjouteLangue(eLANGUE eNouvelle, eLANGUE eSource);
  // Deletes the entry; the current language becomes 0 when it was that one.
  void EnleveLangue(eLANGUE e);
  bool bEnleveLangueParIndice(int i);
  void TrieLangueAscendante();
  // Empties the list, then AjoutLangue(eLANGUE) for each entry's language.
  void GetListeLangue(CListeLangue* pcl) const;
  // Empty entries for the other's languages (its current language) or the
  // list's (its first language).
  void SetListeLangue(CTStringPL* pcl);
  void SetListeLangue(CListeLangue* pcl);
  // ChangeLangue with each language of the list, in order, and the text.
  void Synchronise_AjouteLangue(const CListeLangue* pcl, const wchar_t* psz);
  // Deletes the entries whose language the list lacks.
  void Synchronise_EnleveLangue(const CListeLangue* pcl);
  // Orders the entries as the list's languages; the others follow in their
  // previous order.
  void Synchronise_TrieLangue(const CListeLangue* pcl);
  void Synchronise(const CListeLangue* pcl, const wchar_t* psz);

  // ---- Lookups with fallback to the preferred languages.
  // The entry (index, entry, text) of the language or, failing that, of the
  // first language of its row that has an entry, whatever its text; -1,
  // null or the empty text when none has.
  int _nIndiceLanguePrefere(eLANGUE e) const;
  CTStringML* pczGetChaineLangueOuPrefere(eLANGUE e) const;
  const wchar_t* pszRecupLibelleDeLangueOuPrefere(eLANGUE e) const;
  // The first non-empty text: of the language and its row in order (a
  // language 0 skips this), else of the entries in their order. -1 or null
  // when every text is empty; *peTrouvee (when given) gets its language.
  int _nIndiceLangueLibelleNonVide(eLANGUE e) const;
  const wchar_t* pszRecupLibelleNonVide(eLANGUE* peTrouvee, eLANGUE e) const;
  // Deletes every entry whose text is empty (the current language becomes 0
  // when its entry goes).
  void SupprimeTouteLangueLibelleVide();
  // Deletes the entries of the languages the list lacks, gives each language
  // of the list without an entry the text of its preferred language (the
  // empty text when none has an entry) and orders the entries as the list.
  // Never throws: false when an entry cannot be made (those made stay).
  bool SynchronisePrefere(const CListeLangue* pcl);
  // The system's nation (language) number at the machine's start: none here.
  static int s_nGetSystemNation() { return 0; }
  // Same number of entries and, for each, an entry of the same language in
  // the other whose text compares equal under the flags (any order).
  bool bEgal(const CTStringPL& cl, unsigned int nFlags) const;
  bool operator==(const CTStringPL& cl) const;
  bool operator!=(const CTStringPL& cl) const { return !(*this == cl); }
  // Every entry's text equal to the first's (true with 0 or 1 entry).
  bool bTouteLangueEgale(unsigned int nFlags) const;
  void GetChaineComplete(CTString& cl) const;
  // 8 + the sum over the entries of (4 x text length + 8).
  u32 dwGetTailleSerialise() const;
  // false when writing throws.
  bool bSerialise(CVJBuffer& cl, CVJBuffer::EModeTString eMode) const;
  // The code page of each text is the one of the language's alphabet in the
  // machine's project (false when the machine lacks the language) or, without
  // a machine, of its character set in the fixed table. false when reading
  // throws; the entries read so far are kept.
  bool bDeserialise(CVJBuffer& cl, IVM* piVM, CVJBuffer::EModeTString eMode);
  bool bDeserialise(CVJBuffer& cl, IVM* piVM, IProjet* piProjet, CVJBuffer::EModeTString eMode);
  void TraceDump(const wchar_t*) const {}

  eLANGUE eGetLangueEnCours() const { return m_eLangueEnCours; }
  int nGetNbLangue() const { return m_tabLangue.nGetNbElement(); }
  // REQUIRES: 0 <= i < nGetNbLangue().
  CTStringML* pclGetLangue(int i) const { return m_tabLangue[i]; }

 protected:
  virtual CTStringML* __AllocLangue(eLANGUE e);
  virtual CTStringML* __AllocLangue(const CTString& cl, eLANGUE e);
  virtual CTStringML* __AllocLangue(CTStringML& cl);
  // Deletes every entry, empties the array, current language 0.
  virtual void __VideChaine();

  void __ConstruitChaine(CTString& cl) const;
  void __InitParChaine(const wchar_t* psz);
  // Appends an entry (deleted when the array cannot take it).
  void __Ajoute(CTStringML* pcl);

  eLANGUE m_eLangueEnCours = LANGUE_AUCUNE;
  CTTableauPtr<CTStringML> m_tabLangue;

 private:
  void __Libere();
};

}  // namespace vj
