// CListeLangue: an ordered list of languages, each with a display label, and
// the fixed tables of the language numbers (eLANGUE).
//
// The tables map a language to its Windows locale identifier (LCID), its
// Windows character set (CodePages.h turns it into a code page), the number
// the Kelvish language itself uses for it, and its index in the Unicode
// services' couple table. They are constant and safe from any thread.
//
// The common library holds no language catalogue: the catalogue queries
// (s_eGetLangueKL, s_pszAbrevLangue, AjoutLangue(eLANGUE) ...) answer 0 or
// none. A deliverable that needs the catalogue (the machine's) supplies its
// own. A list belongs to one thread at a time.
#pragma once

#include "include/eLANGUE.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTString;
struct _stMyModuleInfo;

class CListeLangue {
 public:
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
  // Empties this list: records are not copied in the common library.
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

  // ---- Catalogue queries (no catalogue here: 0, none or nothing).
  static eLANGUE s_eGetLangueKL(int n);
  eLANGUE eGetLangueKL(int n) const;
  static int s_nGetLangue(eLANGUE e);
  static const wchar_t* s_pszAbrevLangue(eLANGUE e);
  const wchar_t* pszAbrevLangue(eLANGUE e) const;
  static const wchar_t* s_pszSystemLocal(eLANGUE e);
  static int s_nIndiceImage(eLANGUE e);
  static int s_nGetNbLangueConnue();
  static eLANGUE s_eGetIndice2Langue(int n);
  void AjoutLangue(eLANGUE e);
  // Empties the string.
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

  int nGetNbLangue() const { return m_tabLangue.nGetNbElement(); }
  // REQUIRES: 0 <= i < nGetNbLangue().
  eLANGUE eGetLangue(int i) const { return static_cast<eLANGUE>(m_tabLangue[i].eLangue); }

 private:
  CTTableau<stINFOLANGUE> m_tabLangue;
};

}  // namespace vj
