// Combinations at execution: the real options built once from the members
// of the description, their lookups by reference and by name, the exclusion
// test, and the building of combination values (sets of options,
// CObjetCombinaison.h) from integers, texts, dynamic values and names.
//
// CCombinaisonExecCommun (the description CCombinaisonCommun with its
// execution form): the option table, owned, built once by
// bConstruitOptionReelle: the direct options in declaration order (every
// option of an extended combination, composite ones included, arrives as a
// direct option where the extension member stands), then the composite
// options declared here. A direct option's index is its position; a
// composite option's is -1. The type's reference count is its
// description's; every value that holds one of its options holds one.
//
// CCombinaisonExec: a combination of compiled code, with the element that
// declared it.
//
// COptionCombinaisonExec: one option: its combination and index, its member
// (null for an unknown option), the option of the extended combination it
// was inherited from, and the value that the option stands for (built on
// the first request, kept with one reference): a direct option stands for a
// value holding itself, a composite option for the union of the values of
// the options it includes, reached through the links of the declaring
// element. A value kept holds a reference on the option's own type, like
// every value holding its options: the end of the context (vTermine) drops
// the kept values, and with them that reference.
//
// COptionCombinaisonExecInconnue: an option named by compiled code that the
// combination does not have: reported (1189) when used.
//
// Typed memory of type 136 holds a pointer to a CObjetCombinaison (8 bytes,
// null for the empty value) with one reference.
//
// Errors: 1189 (name, combination): a name that names no option, an option
// of another type without counterpart; 1191 (option, combination, option,
// combination): options that exclude each other; conversion failure at
// place 110: an assignment of a slot that is neither a combination nor the
// integer 0; 1004: an included option outside its link's table.
//
// Threads: the options are built before the class loader hands the type out
// and only read afterwards; the value an option stands for is published
// once (the first built is kept, a value built at the same moment by
// another thread is dropped).
#pragma once

#include <atomic>
#include <vector>

#include "vm/types/CEnumerationCombinaisonCommun.h"
#include "vm/types/CEnumerationCombinaisonExec.h"

namespace vj {

class CAny;
class CCombinaisonExecCommun;
class CDynamicLinker;
class CManipuleCombinaison;
class CObjetCombinaison;
class CSLevel;
template <typename T>
class CXYString;

class COptionCombinaisonExec : public CElementEnumerationCombinaison {
 public:
  COptionCombinaisonExec(CCombinaisonExecCommun& clCombinaison, int nIndice, COptionCombinaisonUnique* pclMembre,
                         COptionCombinaisonExec* pclBase) noexcept;
  ~COptionCombinaisonExec() override;

  // The option itself; an unknown option reports 1189 and answers null.
  virtual COptionCombinaisonExec* vpclVerifieValidite(CXError* pclErreur);
  const wchar_t* vpszGetNomElement() const override { return pszGetNom(); }

  CCombinaisonExecCommun& clGetCombinaison() const noexcept;
  // The member's name (the unknown option's own).
  const wchar_t* pszGetNom() const noexcept;
  COptionCombinaisonUnique* pclGetMembre() const noexcept { return m_pclMembre; }
  COptionCombinaisonExec* pclGetBase() const noexcept { return m_pclBase; }

  // The value the option stands for, with one reference for the caller;
  // built on the first request through the declaring element's linker.
  // Null on failure (nothing is kept then, so a later request tries again).
  CObjetCombinaison* pclGetObjetCombinaison(CDynamicLinker& clLinker, CXError* pclErreur);
  // The value kept (no reference); null until built.
  CObjetCombinaison* pclGetValeurGardee() const noexcept { return m_pclValeur.load(std::memory_order_acquire); }
  // Drops the value kept (the context ends).
  void LibereValeur() noexcept;

  // Sort comparator: the members' names (flags 3, locale order).
  static int s_nTrieOptionCombinaison(const COptionCombinaisonExec* const* a, const COptionCombinaisonExec* const* b);

 protected:
  COptionCombinaisonUnique* m_pclMembre;
  COptionCombinaisonExec* m_pclBase;
  const wchar_t* m_pszNomPropre = nullptr;  // an unknown option's own name

 private:
  CObjetCombinaison* __pclConstruitValeur(CDynamicLinker& clLinker, int nProfondeur, CXError* pclErreur);
  CObjetCombinaison* __pclGetObjetCombinaison(CDynamicLinker& clLinker, int nProfondeur, CXError* pclErreur);

  std::atomic<CObjetCombinaison*> m_pclValeur{nullptr};  // one reference held
};

class COptionCombinaisonExecInconnue final : public COptionCombinaisonExec {
 public:
  // Takes the name over (the caller's string is left empty).
  COptionCombinaisonExecInconnue(CCombinaisonExecCommun& clCombinaison, CTString& clNom);
  COptionCombinaisonExec* vpclVerifieValidite(CXError* pclErreur) override;
  const CTString& clGetNom() const noexcept { return m_clNom; }

 private:
  CTString m_clNom;
};

class CVisiteurCombinaison {
 public:
  virtual int veVisiteOption(COptionCombinaisonExec& clOption) = 0;

 protected:
  ~CVisiteurCombinaison() = default;
};

class CCombinaisonExecCommun : public CEnumerationCombinaisonExec, public CCombinaisonCommun {
 public:
  // Option bit of the texts: a piece that names no option is skipped.
  static constexpr unsigned int kOPT_IGNORE_INCONNU = 0x01;

  // ---- Type operations.
  const wchar_t* vpszGetNom() const override { return m_clNom.pszGet(); }
  int veGetType() const override { return 7; }
  int vnGetTypeKelvish(signed char) const override { return 136; }
  bool vbCompareNom(const wchar_t* pszNom) const override;
  int vnGetTaille() const override;
  int vAddRef() override;
  int vRelease() override;
  void vElementInconnu(const CElementEnumerationCombinaison* pclElement, CXError* pclErreur) const override;
  CElementEnumerationCombinaison* vpclGetElement(int i) const override;
  CElementEnumerationCombinaison* vpclGetElement(const CElementEnumerationCombinaison* pclElement) const override;
  // The combination that link n of the declaring element gives; null for a
  // type without links.
  virtual CCombinaisonExecCommun* vpclGetCombinaison(int n) const = 0;
  // Also drops the value each option keeps.
  void vTermine() override;

  // ---- Options.
  bool bConstruitOptionReelle();
  int nGetNbOption() const noexcept { return m_nNbOption; }
  // Entry i of the option table; null outside.
  COptionCombinaisonExec* pclGetOptionTable(int i) const noexcept {
    return i >= 0 && i < m_nNbOption ? m_tabOption[i] : nullptr;
  }
  // Every option, direct then composite, with the visit codes.
  int eParcourtOption(CVisiteurCombinaison& clVisiteur) const;
  // The direct option whose member has the reference; else null.
  COptionCombinaisonExec* pclGetOption(const STRef& stRef) const;
  // The first option with the name (flags 3); with bDeclareSeulement,
  // inherited options are skipped.
  COptionCombinaisonExec* pclGetOption(const wchar_t* pszNom, signed char bDeclareSeulement) const;
  // Whether this type's exclusions forbid a and b together; then 1191.
  using CCombinaisonCommun::bExclusif;
  bool bExclusif(const COptionCombinaisonExec* a, const COptionCombinaisonExec* b, CXError* pclErreur) const;
  bool bAExclusions() const noexcept { return m_tabExclusion.nGetNbElement() > 0; }

  // ---- Values (CCombinaisonValeur.cpp).
  // From a dynamic value: integers by the bits of the options' associated
  // values, texts by the texts of the associated values, other values by
  // equality of the associated value. Null for nothing found (or 0, or an
  // empty text); one reference for the caller.
  CObjetCombinaison* pclDepuisValeur(const CAny& clValeur, CXError* pclErreur) const;
  // From option names separated by "+" or ","; null (the error set) for a
  // name that names nothing (unless kOPT_IGNORE_INCONNU) or an exclusion.
  CObjetCombinaison* pclDepuisChaine(const CXYString<wchar_t>& clTexte, unsigned int nOptions,
                                     CXError* pclErreur) const;
  // Adds the options the text names to the value in memory (no exclusion
  // check); false, memory unchanged, when the text does not convert.
  bool bAffecteChaineGenerique(unsigned char* pby, const wchar_t* pszTexte, unsigned int nOptions,
                               CXError* pclErreur) const;
  // The dynamic value becomes a combination value (type 136) built from the
  // names (options 0).
  bool bChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, CXError* pclErreur) const;
  // The option names of a value, sorted by name and joined by the
  // separator; the empty text given (or "") for the empty value.
  static void __s_ConstruitChaine(const CObjetCombinaison* pclValeur, CXYString<wchar_t>& clTexte,
                                  const wchar_t* pszSeparateur, const wchar_t* pszVide);
  // A slot to a combination variable: a combination (brought into the
  // declared type when one is given), the empty value, or the integer 0;
  // anything else fails at place 110.
  static bool s_bAffecteValeur(CManipuleCombinaison& clCible, const CCombinaisonExecCommun* pclDeclare,
                               const CSLevel* pclNiveau, CXError* pclErreur);
  // Brings a value into this type: options of other types replaced by their
  // counterparts (by member, else by the manager's relation), exclusions
  // checked.
  bool __bVerifieAffectation(CManipuleCombinaison& clValeur, CXError* pclErreur) const;

  // Copies this combination into a new external one (options and
  // exclusions, without links).
  void DupliqueDescriptionExterne(CCombinaisonExecCommun& clCible) const;

  class CConstruitOptionReelleDepuisMembre;

 protected:
  explicit CCombinaisonExecCommun(const wchar_t* pszNom) : CCombinaisonCommun(pszNom) {}
  ~CCombinaisonExecCommun() override;

  // Options gathered for a table; those still held when the lists go are
  // deleted.
  struct CListesOptions {
    std::vector<COptionCombinaisonExec*> tabDirect;
    std::vector<COptionCombinaisonExec*> tabComposite;
    CListesOptions() = default;
    CListesOptions(const CListesOptions&) = delete;
    CListesOptions& operator=(const CListesOptions&) = delete;
    ~CListesOptions();
  };
  // The table becomes the direct options followed by the composite ones,
  // taken from the lists; what the table held is deleted.
  void __PrendOptions(CListesOptions& clListes);
  void __VideTable() noexcept;

  COptionCombinaisonExec** m_tabOption = nullptr;  // owned block of owned options
  int m_nNbOption = 0;
  bool m_bConstruction = false;  // a build in progress
};

class CCombinaisonExec final : public CCombinaisonExecCommun, public CTypeUtilisateurExec {
 public:
  CCombinaisonExec(const wchar_t* pszNom, CElementExecution& clElement)
      : CCombinaisonExecCommun(pszNom), CTypeUtilisateurExec(clElement) {}

  CCombinaisonExec* vpclGetCCombinaisonExec() override { return this; }
  CCombinaisonExecCommun* vpclGetCombinaison(int n) const override;

 protected:
  ~CCombinaisonExec() override = default;
};

}  // namespace vj
