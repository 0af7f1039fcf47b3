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
// again (0). Class records carry their flags one word later than the other
// entries (STKLOClasse).
//
// Descriptions: one per function, constant and variable entry, in table
// order, made on the first import. The registry may later put at a position
// a description of its own (one that several components' entries share);
// the reader then only points to it.
//
// Common properties: the component's global properties with the access
// matrix (InfoComposante 13, one row of InfoComposante 14 bytes per
// property: bit 3 readable, bit 2 writable in that column) are filed in the
// registry's family of the component (ChargePropriete), by property number.
//
// Type references: InfoComposante 31 lists full type identifiers; a type
// code whose upper 16 bits are n refers to the n-th (from 1). Each is
// resolved once through the type manager and cached.
//
// Threads: a reader is used under the registry's mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "util/errors/ModuleInfo.h"

namespace vj {

struct STKLFonction;
struct STKLConstante;
struct STKLVariable;
struct STKLPropriete;
class CTypeCommun;
class CCommonProperty;
class CGestComposante;
class CClasseDINOExec;
class ITypeManager;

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
inline constexpr int kNB_LANGUE_KL = 3;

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
  std::uintptr_t nComplement = 0;  // constants: the identifier (the entry's second word)
  const void* tabCible[8] = {};    // the entry for each target; 0 the main one
  std::wstring tabNom[3];
};

class CInfoComposante {
 public:
  static constexpr int kNB_CIBLES = 8;

  CInfoComposante(int nComposante, PFN_InfoComposante pfnInfo);
  virtual ~CInfoComposante();
  CInfoComposante(const CInfoComposante&) = delete;
  CInfoComposante& operator=(const CInfoComposante&) = delete;

  // The property family of a component (0 none) and its inverse (-1 for
  // family 0 or an unknown one).
  static int s_eGetFamille(int nComposante) noexcept;
  static int s_nGetComposante(int eFamille) noexcept;

  int nGetComposante() const { return m_nComposante; }
  int nGetFormat() const { return m_nFormat; }
  int nGetFamille() const { return m_eFamille; }
  // 1252 or 65001.
  int nGetCodePage() const { return m_nCodePage; }
  PFN_InfoComposante pfnGetInfo() const { return m_pfnInfo; }
  // The library's info entry (null: the library is gone and nInfo answers 0).
  void SetInfo(PFN_InfoComposante pfnInfo) { m_pfnInfo = pfnInfo; }
  std::intptr_t nInfo(unsigned int nCode, int nIndice = 0) const;
  // The component's help text (InfoComposante 4), kept by the registry.
  const std::wstring& sGetAide() const { return m_sAide; }
  // The text handed out stays in place when the same help is set again.
  void SetAide(std::wstring s) {
    if (s != m_sAide) m_sAide = std::move(s);
  }
  // Marks of the registry: the declarations were registered once.
  bool bCharge() const { return m_bCharge; }
  void SetCharge() { m_bCharge = true; }

  // Once per reader (true at once afterwards): the description array of
  // the kind, in table order; with bSansNom its slots stay empty for the
  // registry to fill, otherwise each entry gets a description with the
  // names of its record's first entry. False when memory runs out.
  bool bImporteFonction(bool bSansNom = false);
  bool bImporteConstante(bool bSansNom = false);
  bool bImporteVariable(bool bSansNom = false);
  int nGetNbFonction() const { return static_cast<int>(m_tabFonction.size()); }
  int nGetNbConstante() const { return static_cast<int>(m_tabConstante.size()); }
  int nGetNbVariable() const { return static_cast<int>(m_tabVariable.size()); }
  STDescElement* pstGetFonction(int n) const;
  STDescElement* pstGetConstante(int n) const;
  STDescElement* pstGetVariable(int n) const;
  void SetFonction(int n, STDescElement* pst);
  void SetConstante(int n, STDescElement* pst);
  void SetVariable(int n, STDescElement* pst);
  // The entries' tables and counts (none: null and 0).
  const STKLFonction* ptabFonction(int& nNombre) const;
  const STKLConstante* ptabConstante(int& nNombre) const;
  const STKLVariable* ptabVariable(int& nNombre) const;
  // The description of an entry found by its address in the table; null
  // for an address outside the table or between two entries.
  STDescElement* pstGetConstanteDirect(const void* pEntree) const;
  STDescElement* pstGetVariableDirect(const void* pEntree) const;
  // A description made by the reader: flags all set, the rest empty, the
  // names of the record's first entry.
  STDescElement* pstNouvelleDescription(const CNomElementComposante& tabNom);

  // The names of an entry (any of the declaration entries: the names are
  // its first three words); nFlags is the entry's low flag word.
  void GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags) const;
  // The same for names in a given code page.
  void GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags, int nCodePage) const;
  virtual void vGetNomFonction(CNomElementComposante& tabNom, const STKLFonction& st) const;
  virtual void vGetNomConstante(CNomElementComposante& tabNom, const STKLConstante& st) const;
  virtual void vGetNomVariable(CNomElementComposante& tabNom, const STKLVariable& st) const;
  virtual void vGetNomPropriete(CNomElementComposante& tabNom, const STKLPropriete& st) const;
  // pEntree: a STKLOClasse, STKLOPropriete or STKLOAccesseur.
  virtual void vGetNomClasse(CNomElementComposante& tabNom, const void* pEntree) const;
  virtual void vGetNomProprieteObjet(CNomElementComposante& tabNom, const void* pEntree) const;
  virtual void vGetNomAccesseurObjet(CNomElementComposante& tabNom, const void* pEntree) const;
  // A debug dump of the component's names to the writer; nothing here.
  virtual void vInformationDebogage(int nCode, class IEcrivainDebogage& clEcrivain) const;
  // An 8-bit text of the component, in its code page, as wide text (at most
  // 256 characters); empty for null.
  std::wstring sConvertit(const char* psz) const { return sConvertit(psz, m_nCodePage); }
  std::wstring sConvertit(const char* psz, int nCodePage) const;

  // ---- native classes
  // The number of native classes and a cleared array of their classes.
  void PrepareDINO(int nNombre);
  int nGetNbClasse() const { return static_cast<int>(m_tabClasse.size()); }
  CClasseDINOExec* pclGetClasse(int n) const;
  void SetClasse(int n, CClasseDINOExec* pcl);

  // ---- type references
  // Reads the references (InfoComposante 32 and 31).
  void Initialise();
  // The type of the reference in the upper 16 bits of the code, through the
  // type manager; null for 0, a number above the count, or a reference the
  // manager does not know (asked again next time).
  const CTypeCommun* pclGetTypeParRef(std::uint32_t nType, ITypeManager* piTypeManager);

  // ---- common properties
  // Once per reader: files each global property that some column of its
  // access row lets read or write (and, without bChargeTout, that is not
  // flagged 0x800) in the registry, by property number; bAvecNom also gives
  // them their names.
  void ChargePropriete(CGestComposante& clRegistre, ITypeManager* piTypeManager, bool bChargeTout, bool bAvecNom);
  // Gives the filed properties their names, once.
  void ChargeNomPropriete(CGestComposante& clRegistre);
  // The common property of a number; null outside 0 to the highest number.
  CCommonProperty* pclGetProprieteParNumero(int nPropriete) const;
  int nGetMaxPropriete() const { return m_nMaxPropriete; }
  bool bNomsProprieteCharges() const { return m_bNomsPropriete; }

 protected:
  template <typename TEntree>
  bool __bImporte(std::vector<STDescElement*>& tab, unsigned int nCodeTable, unsigned int nCodeNombre, bool bSansNom);
  template <typename TEntree>
  STDescElement* __pstDirect(const std::vector<STDescElement*>& tab, unsigned int nCodeTable,
                             const void* pEntree) const;

  PFN_InfoComposante m_pfnInfo;
  int m_nComposante;
  int m_nFormat = 0;
  int m_nCodePage = 1252;
  int m_eFamille = 0;
  bool m_bCharge = false;
  std::wstring m_sAide;
  bool m_bFonction = false, m_bConstante = false, m_bVariable = false;
  std::vector<STDescElement*> m_tabFonction;
  std::vector<STDescElement*> m_tabConstante;
  std::vector<STDescElement*> m_tabVariable;
  std::deque<STDescElement> m_tabStock;  // the descriptions this reader made
  std::vector<CClasseDINOExec*> m_tabClasse;  // not owned (the type descriptions hold them)
  std::vector<const char*> m_tabTypeRef;
  std::vector<std::unique_ptr<CTypeCommun>> m_tabTypeCache;
  bool m_bProprietes = false;
  bool m_bNomsPropriete = false;
  int m_nMaxPropriete = -1;
  struct STPropriete {
    CCommonProperty* pcl = nullptr;
    const STKLPropriete* pst = nullptr;
  };
  std::vector<STPropriete> m_tabPropriete;  // by property number
};

// The reader of a component that hands over a name block (InfoComposante
// 40, BlocNomComposante.h): an entry's first word is its name number. A
// damaged block gives no names.
class CInfoComposanteBloc final : public CInfoComposante {
 public:
  CInfoComposanteBloc(int nComposante, PFN_InfoComposante pfnInfo);
  ~CInfoComposanteBloc() override;

  void vGetNomFonction(CNomElementComposante& tabNom, const STKLFonction& st) const override;
  void vGetNomConstante(CNomElementComposante& tabNom, const STKLConstante& st) const override;
  void vGetNomVariable(CNomElementComposante& tabNom, const STKLVariable& st) const override;
  void vGetNomPropriete(CNomElementComposante& tabNom, const STKLPropriete& st) const override;
  void vGetNomClasse(CNomElementComposante& tabNom, const void* pEntree) const override;
  void vGetNomProprieteObjet(CNomElementComposante& tabNom, const void* pEntree) const override;
  void vGetNomAccesseurObjet(CNomElementComposante& tabNom, const void* pEntree) const override;
  std::uint32_t nGetNbNom() const;
  // Code 1: "Composante n", then per element "Element k", "  c noms" and one
  // "  l e s : fr en zh" line per name entry (entries as for flags 0).
  void vInformationDebogage(int nCode, IEcrivainDebogage& clEcrivain) const override;

 private:
  void __GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags) const;

  std::unique_ptr<class CBlocNomComposante> m_pclBloc;
};

}  // namespace vj
