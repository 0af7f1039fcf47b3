// CInfoComposante: the machine's reader of one language component's
// declarations, through its exported InfoComposante(code, index).
//
// The component's 8-bit names are Windows-1252 below description format 10
// and UTF-8 from 10 (InfoComposante 0). This reader serves a component that
// keeps its names in its entries (InfoComposante 40 null: the first three
// words of each entry point to the French, English and Chinese names).
//
// A name record lists the element's names by language: an entry's flag bit
// 22 gives one French entry, bit 23 one English entry, otherwise a French and
// an English entry; word 1 (exact) and word 2 (ignoring case and accents)
// of the English entry tell whether its name is new (1) or the French one
// again (0).
//
// Threads: a reader is used under the registry's mutex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/errors/ModuleInfo.h"

namespace vj {

struct STKLFonction;
struct STKLConstante;
struct STKLVariable;

// InfoComposante query codes read by the machine.
enum eInfoComposante : unsigned int {
  INFOCOMPO_FORMAT = 0,
  INFOCOMPO_AIDE = 4,
  INFOCOMPO_ACCES_PROPRIETE = 13,
  INFOCOMPO_NB_COLONNES_ACCES = 14,
  INFOCOMPO_CONSTANTES = 23,
  INFOCOMPO_NB_CONSTANTES = 24,
  INFOCOMPO_VARIABLES = 25,
  INFOCOMPO_NB_VARIABLES = 26,
  INFOCOMPO_CLASSES = 29,
  INFOCOMPO_NB_CLASSES = 30,
  INFOCOMPO_TYPES_REF = 31,
  INFOCOMPO_NB_TYPES_REF = 32,
  INFOCOMPO_FONCTIONS = 33,
  INFOCOMPO_NB_FONCTIONS = 34,
  INFOCOMPO_PROPRIETES = 35,
  INFOCOMPO_NB_PROPRIETES = 36,
  INFOCOMPO_BLOC_NOM = 40,
};

// The languages of names; 254 in a name entry: every language.
inline constexpr int kLANGUE_TOUTES = 254;

// One name entry of a name record.
struct STNomElement {
  int nLangue;          // 0 French, 1 English, 2 Chinese, 254 all
  int nLangueExacte;    // language under which the same text is first known, exactly
  int nLangueStandard;  // the same, ignoring case and accents
  std::wstring tabNom[3];
};
using CNomElementComposante = std::vector<STNomElement>;

// A declared element as the registry keeps it.
struct STDescElement {
  std::uint64_t nFlags = ~std::uint64_t{0};
  const void* tabCible[8] = {};  // the entry for each target; 0 the main one
  std::wstring tabNom[3];
};

class CInfoComposante {
 public:
  CInfoComposante(int nComposante, PFN_InfoComposante pfnInfo);

  int nGetComposante() const { return m_nComposante; }
  int nGetFormat() const { return m_nFormat; }
  // 1252 or 65001.
  int nGetCodePage() const { return m_nCodePage; }
  std::intptr_t nInfo(unsigned int nCode, int nIndice = 0) const;

  // Once per reader: the descriptions of every entry with its names. False
  // when memory runs out.
  bool bImporteFonction();
  bool bImporteConstante();
  bool bImporteVariable();
  int nGetNbFonction() const { return static_cast<int>(m_tabFonction.size()); }
  const STDescElement* pstGetFonction(int n) const;
  const STDescElement* pstGetConstante(int n) const;
  const STDescElement* pstGetVariable(int n) const;

  // The names of an entry (any of the declaration entries: the names are
  // its first three words); nFlags is the entry's low flag word.
  void GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags) const;
  // An 8-bit text of the component, in its code page, as wide text (at most
  // 256 characters); empty for null.
  std::wstring sConvertit(const char* psz) const;

 private:
  template <typename TEntree>
  bool __bImporte(std::vector<STDescElement>& tab, unsigned int nCodeTable, unsigned int nCodeNombre);

  PFN_InfoComposante m_pfnInfo;
  int m_nComposante;
  int m_nFormat = 0;
  int m_nCodePage = 1252;
  bool m_bFonction = false, m_bConstante = false, m_bVariable = false;
  std::vector<STDescElement> m_tabFonction;
  std::vector<STDescElement> m_tabConstante;
  std::vector<STDescElement> m_tabVariable;
};

}  // namespace vj
