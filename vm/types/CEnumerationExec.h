// Enumerations at execution: the real values built once from the members of
// the description, and every operation the machine performs on enumeration
// values (lookup by name, by position and by associated value, conversion
// from text, assignment, default value, ordering and equality).
//
// CEnumerationExecCommun (the description CEnumerationCommun with its
// execution form): the value table, owned, built once by
// bConstruitValeurReelle: the direct values in declaration order (inherited
// values where the extension member stands), then the aliases. A direct
// value's index is its position; an alias has the index, member and base
// value of the value it names, under its own name. The type's reference
// count is its description's; every reference taken on one of its values
// counts on it.
//
// CEnumerationExec: an enumeration of compiled code, with the element that
// declared it (link numbers of its members are that element's).
//
// CValeurEnumerationExec: one value: its enumeration and index (from the
// element part), its name, its member (null for an unknown value) and the
// value of the extended enumeration it was inherited from (null for a value
// declared here). Typed memory of type 135 holds a pointer to one (8 bytes
// on this build, null for no value, not counted); a dynamic value of type
// 135 holds one through its IObjetMachine face, counted (s_pclDepuisAny,
// s_SetAny).
//
// CValeurEnumerationExecInconnue: a value named by compiled code that the
// enumeration does not have (a link's list names it): reported (1187) when
// used.
//
// Errors: 1187 (name, enumeration) for a text that names no value and an
// element without counterpart; 1190 (value, enumeration) for a value
// without associated value; conversion failure at place 109 for an
// assignment of a slot that holds neither an enumeration value nor an
// allowed 0. Errors are written only when an error object is given.
//
// Threads: the values are built before the class loader hands the type out
// and only read afterwards; a build that finds itself re-entered (an
// enumeration that extends itself through its links) fails instead of
// recursing.
#pragma once

#include <vector>

#include "include/IObjetBase.h"
#include "util/any/CAnyKinds.h"
#include "vm/types/CEnumerationCombinaisonCommun.h"
#include "vm/types/CEnumerationCombinaisonExec.h"

namespace vj {

class CAny;
class CEnumerationExecCommun;
class CSLevel;
template <typename T>
class CXYString;

class CValeurEnumerationExec : public IObjetBase, public IObjetMachine, public CElementEnumerationCombinaison {
 public:
  static constexpr int kFAMILLE = 16;

  CValeurEnumerationExec(CEnumerationExecCommun& clEnumeration, int nIndice, const wchar_t* pszNom,
                         CValeurEnumerationUnique* pclMembre, CValeurEnumerationExec* pclBase) noexcept;
  ~CValeurEnumerationExec() override = default;

  // Counting forwards to the enumeration.
  int vAddRef() override;
  int vRelease() override;
  unsigned int AddRef() override;
  unsigned int Release() override;
  int veGetFamille() override { return kFAMILLE; }
  // The value itself; an unknown value reports 1187 and answers null.
  virtual CValeurEnumerationExec* vpclVerifieValidite(CXError* pclErreur);

  const wchar_t* vpszGetNomElement() const override;
  CEnumerationExecCommun& clGetEnumeration() const noexcept;
  const wchar_t* pszGetNom() const noexcept { return m_pszNom != nullptr ? m_pszNom : L""; }
  CValeurEnumerationUnique* pclGetMembre() const noexcept { return m_pclMembre; }
  CValeurEnumerationExec* pclGetBase() const noexcept { return m_pclBase; }
  // The value as the enumeration that declares it has it (the last of the
  // base values; itself for a value declared in its own enumeration).
  const CValeurEnumerationExec* pclGetOrigine() const noexcept;
  // Whether this value or one of its base values belongs to an enumeration.
  bool bDescendDe(const CEnumerationExecCommun& clEnumeration) const noexcept;

  // ---- Typed memory (8 bytes) and dynamic values of type 135.
  static CValeurEnumerationExec* s_pclLitMemoire(const unsigned char* pby) noexcept;
  static void s_EcritMemoire(unsigned char* pby, const CValeurEnumerationExec* pcl) noexcept;
  // The value a dynamic value of type 135 holds (no reference); null for
  // another type or none.
  static CValeurEnumerationExec* s_pclDepuisAny(const CAny& clValeur) noexcept;
  // The dynamic value becomes type 135 holding the value (one reference),
  // flags clear.
  static void s_SetAny(CAny& clValeur, CValeurEnumerationExec* pcl);

  // Ordering of two values (either may be null); false when they cannot be
  // ordered. Equality: result 0 when equal.
  static bool s_bCompare(const CValeurEnumerationExec* a, const CValeurEnumerationExec* b, int& nResultat);
  static bool s_bEgalite(const CValeurEnumerationExec* a, const CValeurEnumerationExec* b, int& nResultat);

 protected:
  const wchar_t* m_pszNom;                // owned by the member, or by the unknown value
  CValeurEnumerationUnique* m_pclMembre;  // null for an unknown value
  CValeurEnumerationExec* m_pclBase;
};

class CValeurEnumerationExecInconnue final : public CValeurEnumerationExec {
 public:
  // Takes the name over (the caller's string is left empty).
  CValeurEnumerationExecInconnue(CEnumerationExecCommun& clEnumeration, CTString& clNom);
  CValeurEnumerationExec* vpclVerifieValidite(CXError* pclErreur) override;

 private:
  CTString m_clNom;
};

class CVisiteurEnumeration {
 public:
  virtual int veVisiteValeur(CValeurEnumerationExec& clValeur) = 0;

 protected:
  ~CVisiteurEnumeration() = default;
};

class CEnumerationExecCommun : public CEnumerationCombinaisonExec, public CEnumerationCommun {
 public:
  // Options of pclDepuisChaine.
  enum EOptionDepuisChaine : int { ODC_AUCUNE = 0, ODC_PREMIERE_SI_VIDE = 1 };

  // ---- Type operations.
  const wchar_t* vpszGetNom() const override { return m_clNom.pszGet(); }
  int veGetType() const override { return 6; }
  int vnGetTypeKelvish(signed char) const override { return 135; }
  bool vbCompareNom(const wchar_t* pszNom) const override;
  int vnGetTaille() const override;
  int vAddRef() override;
  int vRelease() override;
  void vElementInconnu(const CElementEnumerationCombinaison* pclElement, CXError* pclErreur) const override;
  CElementEnumerationCombinaison* vpclGetElement(int i) const override;
  CElementEnumerationCombinaison* vpclGetElement(const CElementEnumerationCombinaison* pclElement) const override;
  // The enumeration that link n of the declaring element gives; null for a
  // type without links.
  virtual CEnumerationExecCommun* vpclGetEnumeration(int n) const = 0;

  // ---- Values.
  // Builds the values once; true when built now or before.
  bool bConstruitValeurReelle();
  int nGetNbValeur() const noexcept { return m_nNbValeur; }
  // Entry i of the value table (direct values, then aliases); null outside.
  CValeurEnumerationExec* pclGetValeurTable(int i) const noexcept {
    return i >= 0 && i < m_nNbValeur ? m_tabValeur[i] : nullptr;
  }
  // The first direct value; null for an enumeration without values.
  CValeurEnumerationExec* pclGetPremiereValeur() const noexcept { return pclGetValeurTable(0); }
  // Walks the direct values (not the aliases).
  int eParcourtValeur(CVisiteurEnumeration& clVisiteur) const;
  // Among the direct values, the one declared by clProprietaire (this
  // enumeration or one it extends) whose member has member number n.
  CValeurEnumerationExec* pclGetValeur(const CEnumerationExecCommun& clProprietaire, int n) const;
  // The first value (aliases included) with the name (flags 3); with
  // bDeclareSeulement, values inherited are skipped.
  CValeurEnumerationExec* pclGetValeur(const wchar_t* pszNom, signed char bDeclareSeulement) const;
  // The value of the name resolved to the direct value of its index.
  CValeurEnumerationExec* pclGetValeurReelle(const wchar_t* pszNom) const;
  // A text to a value: the value of that name; else the default when given;
  // else for an empty text and ODC_PREMIERE_SI_VIDE the first value; else
  // 1187 and null.
  CValeurEnumerationExec* pclDepuisChaine(const wchar_t* pszTexte, EOptionDepuisChaine eOption,
                                          CValeurEnumerationExec* pclDefaut, CXError* pclErreur) const;

  // ---- Typed memory of type 135.
  // The value of the text into memory; an empty text gives the first value.
  // False with 1187 (memory unchanged) for a text that names no value.
  bool bAffecteChaineGenerique(unsigned char* pby, const wchar_t* pszTexte, unsigned int nOptions,
                               CXError* pclErreur) const;
  // The name of the value in memory; the empty text for none.
  static void s_ConstruitChaine(const unsigned char* pby, CXYString<wchar_t>& clTexte, const wchar_t* pszInutilise);
  // Null when the null value is allowed or there are no values, else the
  // first value.
  void AffecteValeurDefaut(unsigned char* pby) const;
  // A slot into memory: an enumeration value (translated into this
  // enumeration), or the integer 0 when null is allowed; anything else fails
  // at place 109.
  bool bAffecteValeur(unsigned char* pby, const CSLevel* pclNiveau, CXError* pclErreur) const;
  // The associated value of the value in memory into a slot (a null value
  // gives a null 32-bit integer); 1190 for a value without one.
  static bool s_bGetValeurAssociee(const unsigned char* pby, CSLevel* pclNiveau, CXError* pclErreur);

  // ---- Values of other enumerations.
  // A value of any enumeration in this one: itself, the direct value of the
  // same member, or the related value by the manager's operation.
  bool bGetValeurDirect(CValeurEnumerationExec* pclValeur, CValeurEnumerationExec*& pclResultat,
                        CXError* pclErreur) const;
  // The same without error, then the result (or one of its base values)
  // must belong to the value's enumeration; true for a null result.
  bool bGetValeurExtension(CValeurEnumerationExec* pclValeur, CValeurEnumerationExec*& pclResultat) const;

  // Copies this enumeration's values into a new external one (its members
  // and table, without links).
  void DupliqueDescriptionExterne(CEnumerationExecCommun& clCible) const;

  // Finds the first direct value whose associated value equals a value.
  // REQUIRES: the value outlives the walk.
  class CChercheValeur final : public CVisiteurEnumeration {
   public:
    explicit CChercheValeur(const CAny& clValeur) : m_pclValeur(&clValeur) {}
    int veVisiteValeur(CValeurEnumerationExec& clValeur) override;
    CValeurEnumerationExec* m_pclTrouve = nullptr;

   private:
    const CAny* m_pclValeur;
  };

  class CConstruitValeurReelleDepuisMembre;

 protected:
  explicit CEnumerationExecCommun(const wchar_t* pszNom) : CEnumerationCommun(pszNom) {}
  ~CEnumerationExecCommun() override;
  // Values gathered for a table; those still held when the lists go are
  // deleted.
  struct CListesValeurs {
    std::vector<CValeurEnumerationExec*> tabDirect;
    std::vector<CValeurEnumerationExec*> tabAlias;
    CListesValeurs() = default;
    CListesValeurs(const CListesValeurs&) = delete;
    CListesValeurs& operator=(const CListesValeurs&) = delete;
    ~CListesValeurs();
  };
  // The table becomes the direct values followed by the aliases, taken from
  // the lists; what the table held is deleted.
  void __PrendValeurs(CListesValeurs& clListes);
  void __VideTable() noexcept;

  CValeurEnumerationExec** m_tabValeur = nullptr;  // owned block of owned values
  int m_nNbValeur = 0;
  bool m_bConstruction = false;  // a build in progress
};

class CEnumerationExec final : public CEnumerationExecCommun, public CTypeUtilisateurExec {
 public:
  CEnumerationExec(const wchar_t* pszNom, CElementExecution& clElement)
      : CEnumerationExecCommun(pszNom), CTypeUtilisateurExec(clElement) {}

  CEnumerationExec* vpclGetCEnumerationExec() override { return this; }
  CEnumerationExecCommun* vpclGetEnumeration(int n) const override;

 protected:
  ~CEnumerationExec() override = default;
};

}  // namespace vj
