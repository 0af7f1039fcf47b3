// CListeLangue: an ordered list of languages, each with a display label, and
// the fixed tables of the language numbers (eLANGUE).
//
// The tables map a language to its Windows locale identifier (LCID), its
// Windows character set (CodePages.h turns it into a code page), the number
// the Kelvish language itself uses for it, and its index in the Unicode
// services' couple table. They are constant and safe from any thread.
//
// The common library holds no language catalogue: until a deliverable
// declares one (the machine does, vm/utilities/TableLangues.h, while it
// loads), the catalogue queries (s_eGetLangueKL, s_pszAbrevLangue,
// s_bSystemLocal2Langue, AjoutLangue(eLANGUE) ...) answer 0, none or
// nothing, and a list copied or read back stays empty. Each deliverable
// links its own copy of this library, so a catalogue declared by one never
// answers in another. A list belongs to one thread at a time.
//
// Serialised form of a list (Serialise / Deserialise), little-endian:
//   u32 count, then one u32 language number per entry, in list order.
#pragma once

#include "include/eLANGUE.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTString;
struct _stMyModuleInfo;

class CVJBuffer;

class CListeLangue {
 public:
  // One row of a language catalogue: 13 words of 32 bits.
  struct stIDLANGUE {
    u32 eLangue;                // word 0: the language (eLANGUE)
    u32 nMessage;               // word 1: the message holding its name
    i32 nIndiceImage;           // word 2
    i32 nNumLangue;             // word 3: its number in compiled code
    wchar_t szAbrev[3];         // words 4-6: abbreviation, zero-terminated
    wchar_t szSystemLocal[6];   // words 7-12: locale name, empty for a user language
  };
  static_assert(sizeof(stIDLANGUE) == 13 * 4, "a catalogue row is 13 words");

  // A catalogue: its rows (searched in order, the first match counts) and
  // the module whose messages hold the names.
  struct STCatalogue {
    const stIDLANGUE* pRangees;
    int nRangees;
    const _stMyModuleInfo* pstModule;
  };
  // REQUIRES: called while the library loads (no other thread reads yet);
  // the catalogue lives as long as the library. Null removes it.
  static void s_DeclareCatalogue(const STCatalogue* pst);

  static constexpr int kTAILLE_LIBELLE = 101;  // label characters, terminator included
  static constexpr u32 kLCID_SANS_LOCALE = 1024;
  static constexpr int kINDICE_COUPLE_DEFAUT = 76;

  struct stINFOLANGUE {
    u32 eLangue;                      // eLANGUE
    wchar_t szLibelle[kTAILLE_LIBELLE];  // display label, zero-terminated
    i32 nIndiceImage;                 // index of the language's image (flag); -1 when not filled
    i32 nNumLangue;                   // a number attached to the language; -1 when not filled
  };

  CListeLangue();
  CListeLangue(const CListeLangue&) = delete;
  // Empties this list, then adds every language of the other in order with
  // AjoutLangue(eLANGUE) (so without a catalogue the list stays empty).
  CListeLangue& operator=(const CListeLangue& cl);
  ~CListeLangue() = default;

  // ---- Fixed tables.
  // The LCID; 1024 for a language without one.
  static u32 s_LCIDLangue(eLANGUE e);
  // The Windows character set; 0 for a language not listed.
  static int s_nLangueToCharSet(eLANGUE e);
  // The language-side number; 0 for a language not listed.
  static int s_nLangueToKL(eLANGUE e);
  // The inverse: the language of a language-side number (1 to 50, 201 to
  // 215); -1 for any other number.
  static eLANGUE s_eKLToLangue(int n);
  // The Unicode couple index; 76 for a language not listed.
  static int s_nGetIndiceTabInfoCoupleUnicode(eLANGUE e);

  // ---- Catalogue queries (without a catalogue: 0, none or nothing).
  // The language whose number in compiled code is n; 0 when none.
  static eLANGUE s_eGetLangueKL(int n);
  eLANGUE eGetLangueKL(int n) const;
  static int s_nGetLangue(eLANGUE e);
  static const wchar_t* s_pszAbrevLangue(eLANGUE e);
  const wchar_t* pszAbrevLangue(eLANGUE e) const;
  static const wchar_t* s_pszSystemLocal(eLANGUE e);
  static int s_nIndiceImage(eLANGUE e);
  static int s_nGetNbLangueConnue();
  // The language of row n; 0 for a row the catalogue lacks.
  static eLANGUE s_eGetIndice2Langue(int n);
  // The language whose locale name is exactly the one given (wide,
  // case-sensitive: "fr-FR", never "fr_FR" or "FR-FR"); false when none.
  static bool s_bSystemLocal2Langue(const wchar_t* pszLocale, eLANGUE* pe);
  // Appends the language with its name (the catalogue module's message, at
  // most 100 characters), image index and number in compiled code; nothing
  // when it is already listed or has no row.
  void AjoutLangue(eLANGUE e);
  // The language's name; the string is emptied when the language has no row
  // or its message cannot be loaded.
  static void RemplitLibelleLangue(CTString* pcl, eLANGUE e);
  static void TRACELANGUE(int n, CListeLangue& cl);

  // ---- The list.
  // Appends the language with resource string n of the module as label (cut
  // to 100 characters; empty when the module has no such text); nothing
  // when the language is already there.
  void AjoutLangue(const _stMyModuleInfo* pstModule, eLANGUE e, unsigned int n);
  // Position of the language, -1 when absent.
  int _nIndiceLangue(eLANGUE e) const;
  void SupprimeLangue(eLANGUE e);
  // Removes every record and releases the memory.
  void SupprimeTout();
  // Moves the language's record to position n, the records between shifting;
  // nothing when n is not a position of the list or the language is absent.
  void SetIndiceLangue(eLANGUE e, int n);
  // For a language of the list; -1, -1 and the empty text for another.
  int nIndiceImage(eLANGUE e) const;
  int nNumLangue(eLANGUE e) const;
  const wchar_t* pszLibelleLangue(eLANGUE e) const;
  // Adds, through AjoutLangue(eLANGUE), every language of the other list that
  // this one lacks.
  CListeLangue& operator+=(const CListeLangue& cl);

  // The serialised form (top of this file).
  void Serialise(CVJBuffer& cl) const;
  // Empties the list, reads the count and adds each language read with
  // AjoutLangue(eLANGUE). A count below 1 leaves the list empty; reading
  // stops where the buffer ends.
  void Deserialise(CVJBuffer& cl);

  int nGetNbLangue() const { return m_tabLangue.nGetNbElement(); }
  // REQUIRES: 0 <= i < nGetNbLangue().
  eLANGUE eGetLangue(int i) const { return static_cast<eLANGUE>(m_tabLangue[i].eLangue); }

 private:
  CTTableau<stINFOLANGUE> m_tabLangue;
};

}  // namespace vj
