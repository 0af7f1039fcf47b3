// The descriptions of enumeration and combination types as compiled code
// holds them: a name, an ordered table of members, and for each member a
// name and a reference. The one home of their stored form.
//
// Members (CMembreEnumerationCombinaisonBase):
// - CValeurEnumerationUnique: a value of an enumeration, with its associated
//   value (a dynamic value, empty when none is declared) and its alias
//   reference: when the alias's member number is 0 or more, the member is
//   another name for the value the alias designates;
// - COptionCombinaisonUnique: an option of a combination, with its
//   associated value and its included options (references); an option that
//   includes others is a composite option, never itself held by a value;
// - CExtensionEnumerationCombinaison: the members of another enumeration or
//   combination, inherited here; its number is the link number of that type.
// A member reference (STRef) is {link number in the declaring element's
// link table, position in that link's member list}; -1 in both means none.
// Names are compared in their standard form (STR_nCompareW, flags 3).
//
// Walks over members answer visit codes: 1 and 2 go on, 0 stops with
// success, 3 stops with an error; a complete walk answers 1.
//
// Stored form, little-endian. A "section" is a marked section of the
// serialisation buffer (u32 L counting its own field, then L - 4 bytes); a
// reader ends every section at its recorded end, skipping what a newer
// writer added. A "string" is the buffer's marked UTF-8 string (SetString),
// read in the buffer's deserialisation string mode (Windows-1252 for the
// old 8-bit form). A "value" is a dynamic value's serialised form
// (CAny::Serialise).
//
//   description (SerialiseDescription)
//     section {
//       section { u32 null allowed }        enumeration; a combination
//                                           writes it empty and skips it
//       section { u32 N; N x { u32 kind; member record } }
//       section { u32 E; E x section {      combination only
//         i32 link a; i32 member a; i32 link b; i32 member b } }
//     }
//   member record, kind 1 (a value of an enumeration)
//     section { string name; i32 ref link; i32 ref member }
//     section { value; i32 alias link; i32 alias member }
//   member record, kind 1 (an option of a combination)
//     section { string name; i32 ref link; i32 ref member }
//     section { u32 I; I x section { i32 link; i32 member }; value }
//   member record, kind 2 (an extension)
//     section { i32 extension number }
//   member of a link's name list (vbSerialiseLinkMembre)
//     section { string name }
//
// A reader takes a count only as far as the bytes left in its section can
// hold (a member needs at least 8 bytes, an exclusion or an included option
// 4), refuses a kind other than 1 or 2 (the members read before it stay,
// the exclusions are not read) and a record that reads past its section,
// and answers false; a description that does not read leaves the type
// unusable (the class loader does not register it).
//
// Descriptions are built by one thread, then only read.
#pragma once

#include "util/any/CAny.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/classes/CBaseTypeUtilisateur.h"

namespace vj {

class CExtensionEnumerationCombinaison;
class CNomStandard;
class COptionCombinaisonUnique;
class CValeurEnumerationUnique;
class CVisiteurEnumerationCombinaison;
class CVJBufferMark;

// Visit codes of the walks over members, values and options.
inline constexpr int kVISITE_STOP = 0;
inline constexpr int kVISITE_CONTINUE = 1;
inline constexpr int kVISITE_CONTINUE_AUSSI = 2;
inline constexpr int kVISITE_ERREUR = 3;
inline constexpr bool bVisiteContinue(int e) noexcept { return e == kVISITE_CONTINUE || e == kVISITE_CONTINUE_AUSSI; }

class CMembreEnumerationCombinaisonBase {
 public:
  struct STRef {
    i32 nLien = -1;    // link number in the declaring element's link table
    i32 nMembre = -1;  // position in that link's member list
    bool operator==(const STRef&) const = default;
  };
  // The kinds of the stored form.
  static constexpr u32 kGENRE_VALEUR = 1;     // a value (enumeration) or an option (combination)
  static constexpr u32 kGENRE_EXTENSION = 2;

  CMembreEnumerationCombinaisonBase() = default;
  CMembreEnumerationCombinaisonBase(const CMembreEnumerationCombinaisonBase&) = delete;
  CMembreEnumerationCombinaisonBase& operator=(const CMembreEnumerationCombinaisonBase&) = delete;

  // Whether the member has this name (flags 3).
  virtual bool vbMembre(const wchar_t* pszNom) const = 0;
  // The member's record (its kind is written before it by the table).
  virtual void vSerialise(CVJBufferMark& buffer) const = 0;
  // The member's entry in a link's name list; false (nothing written) for a
  // member without a name.
  virtual bool vbSerialiseLinkMembre(CVJBufferMark& buffer) const = 0;
  // The extension number; -1 for a member that is no extension.
  virtual int vnGetNumeroTypeExtension() const = 0;
  virtual int veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) = 0;
  // Double dispatch: whether two members stand for the same member of a
  // database item's type (two values or two options of the same name).
  virtual bool vbIdentiqueQB(const CMembreEnumerationCombinaisonBase& autre) const = 0;
  virtual bool vbIdentiqueQB(const CValeurEnumerationUnique&) const { return false; }
  virtual bool vbIdentiqueQB(const COptionCombinaisonUnique&) const { return false; }
  virtual bool vbIdentiqueQB(const CExtensionEnumerationCombinaison&) const { return false; }
  virtual ~CMembreEnumerationCombinaisonBase() = default;

  // The kind written before the record, and the record's reader: false when
  // the record does not read or reads past its own sections.
  virtual u32 vnGetGenre() const = 0;
  virtual bool vbDeserialise(CVJBufferMark& buffer) = 0;
};

class CExtensionEnumerationCombinaison final : public CMembreEnumerationCombinaisonBase {
 public:
  explicit CExtensionEnumerationCombinaison(int nExtension = -1) : m_nExtension(nExtension) {}

  bool vbMembre(const wchar_t*) const override { return false; }
  void vSerialise(CVJBufferMark& buffer) const override;
  bool vbSerialiseLinkMembre(CVJBufferMark&) const override { return false; }
  int vnGetNumeroTypeExtension() const override { return m_nExtension; }
  int veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) override;
  bool vbIdentiqueQB(const CMembreEnumerationCombinaisonBase& autre) const override {
    return autre.vbIdentiqueQB(*this);
  }
  u32 vnGetGenre() const override { return kGENRE_EXTENSION; }
  bool vbDeserialise(CVJBufferMark& buffer) override;

 private:
  i32 m_nExtension;
};

// A member with a name and a reference.
class CMembreEnumerationCombinaison : public CMembreEnumerationCombinaisonBase {
 public:
  bool vbMembre(const wchar_t* pszNom) const override;
  bool vbSerialiseLinkMembre(CVJBufferMark& buffer) const override;
  int vnGetNumeroTypeExtension() const override { return -1; }
  u32 vnGetGenre() const override { return kGENRE_VALEUR; }

  const CTString& clGetNom() const noexcept { return m_clNom; }
  void SetNom(const wchar_t* psz) { m_clNom.Set(psz); }
  const STRef& stGetRef() const noexcept { return m_stRef; }
  void SetRef(const STRef& st) noexcept { m_stRef = st; }

 protected:
  CMembreEnumerationCombinaison() = default;
  CMembreEnumerationCombinaison(const wchar_t* pszNom, const STRef& stRef) : m_clNom(pszNom), m_stRef(stRef) {}
  // The first section of the record: { string name; i32 link; i32 member }.
  void _SerialiseNom(CVJBufferMark& buffer) const;
  bool _bDeserialiseNom(CVJBufferMark& buffer);
  // Whether another member's name is this one's (flags 3).
  bool _bMemeNom(const CMembreEnumerationCombinaison& autre) const;

  CTString m_clNom;
  STRef m_stRef;
};

class CValeurEnumerationUnique final : public CMembreEnumerationCombinaison {
 public:
  CValeurEnumerationUnique() = default;
  CValeurEnumerationUnique(const wchar_t* pszNom, const STRef& stRef) : CMembreEnumerationCombinaison(pszNom, stRef) {}
  CValeurEnumerationUnique(const wchar_t* pszNom, const CAny& clValeur, const STRef& stRef)
      : CMembreEnumerationCombinaison(pszNom, stRef), m_clValeur(clValeur) {}

  void vSerialise(CVJBufferMark& buffer) const override;
  int veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) override;
  bool vbIdentiqueQB(const CMembreEnumerationCombinaisonBase& autre) const override {
    return autre.vbIdentiqueQB(*this);
  }
  bool vbIdentiqueQB(const CValeurEnumerationUnique& autre) const override { return _bMemeNom(autre); }
  bool vbDeserialise(CVJBufferMark& buffer) override;

  const CAny& clGetValeur() const noexcept { return m_clValeur; }
  CAny& clGetValeur() noexcept { return m_clValeur; }
  const STRef& stGetAlias() const noexcept { return m_stAlias; }
  void SetAlias(const STRef& st) noexcept { m_stAlias = st; }
  bool bAlias() const noexcept { return m_stAlias.nMembre >= 0; }

 private:
  CAny m_clValeur;  // empty when the member declares none
  STRef m_stAlias;
};

class COptionCombinaisonUnique final : public CMembreEnumerationCombinaison {
 public:
  COptionCombinaisonUnique() = default;
  COptionCombinaisonUnique(const wchar_t* pszNom, const STRef& stRef) : CMembreEnumerationCombinaison(pszNom, stRef) {}
  COptionCombinaisonUnique(const wchar_t* pszNom, const CAny& clValeur, const STRef& stRef)
      : CMembreEnumerationCombinaison(pszNom, stRef), m_clValeur(clValeur) {}

  void vSerialise(CVJBufferMark& buffer) const override;
  int veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) override;
  bool vbIdentiqueQB(const CMembreEnumerationCombinaisonBase& autre) const override {
    return autre.vbIdentiqueQB(*this);
  }
  bool vbIdentiqueQB(const COptionCombinaisonUnique& autre) const override { return _bMemeNom(autre); }
  bool vbDeserialise(CVJBufferMark& buffer) override;

  const CAny& clGetValeur() const noexcept { return m_clValeur; }
  CAny& clGetValeur() noexcept { return m_clValeur; }
  int nGetNbInclus() const noexcept { return m_tabInclus.nGetNbElement(); }
  const STRef& stGetInclus(int i) const noexcept { return m_tabInclus[i]; }
  void AjouteInclus(const STRef& st) { m_tabInclus.xAjoute(st); }
  bool bComposite() const noexcept { return m_tabInclus.nGetNbElement() > 0; }

 private:
  CAny m_clValeur;  // empty when none is declared
  CTTableau<STRef> m_tabInclus{10, 30};
};

class CVisiteurEnumerationCombinaison {
 public:
  virtual int veVisiteValeurEnumeration(CValeurEnumerationUnique& clValeur) = 0;
  virtual int veVisiteOptionCombinaison(COptionCombinaisonUnique& clOption) = 0;
  virtual int veVisiteExtension(CExtensionEnumerationCombinaison& clExtension) = 0;

 protected:
  ~CVisiteurEnumerationCombinaison() = default;
};

// The common description: from CBaseTypeUtilisateur the count and the two
// names, then the member table, which owns its members. Its sizes are 0 and
// it has no simple stored form (vSave writes nothing, vbLoad refuses): the
// description travels in its own form (SerialiseDescription).
class CEnumerationCombinaisonCommun : public CBaseTypeUtilisateur {
 public:
  using STRef = CMembreEnumerationCombinaisonBase::STRef;

  int vnGetSize() const override { return 0; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return 0; }
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbLoad(CVJBufferMark&, unsigned int, IGestType*) override { return false; }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }

  int nGetNbMembre() const noexcept { return m_tabMembre.nGetNbElement(); }
  CMembreEnumerationCombinaisonBase* pclGetMembre(int i) const noexcept { return m_tabMembre[i]; }

  // ---- Editing (the development environment's; kept with the shared
  // descriptions). The table takes the members given.
  void DeclareMembre(CMembreEnumerationCombinaisonBase* pclMembre);
  // Sets the member's reference, then appends it; true when the reference
  // changed.
  bool bRedeclareMembre(CMembreEnumerationCombinaison* pclMembre, const STRef& stRef);
  void AjouteExtension(int nExtension);
  // Deletes the first member that has the name; nothing when none has.
  void SupprimeMembre(const CNomStandard& clNom);
  void RenommeMembre(const CNomStandard& clAncien, const CNomStandard& clNouveau);
  // The first member that has the name, else null.
  CMembreEnumerationCombinaisonBase* pclGetMembre(const CNomStandard& clNom) const;
  // Walks the members in order; 1 complete, 0 stopped, 3 error.
  int eParcourtMembre(CVisiteurEnumerationCombinaison& clVisiteur) const;

 protected:
  CEnumerationCombinaisonCommun() = default;
  explicit CEnumerationCombinaisonCommun(const wchar_t* pszNom) : CBaseTypeUtilisateur(pszNom) {}

  // The member section: { u32 N; N x { u32 kind; record } }.
  void _SerialiseMembres(CVJBufferMark& buffer) const;
  bool _bDeserialiseMembres(CVJBufferMark& buffer);
  // A new empty member of a stored kind for this family; null for a kind it
  // does not know.
  virtual CMembreEnumerationCombinaisonBase* _vpclCreeMembre(u32 nGenre) const = 0;

  CTTableauPtr_DeleteRCV<CMembreEnumerationCombinaisonBase> m_tabMembre{20, 30};
};

class CEnumerationCommun : public CEnumerationCombinaisonCommun {
 public:
  void SerialiseDescription(CVJBufferMark& buffer) const;
  bool bDeserialiseDescription(CVJBufferMark& buffer);

  // The null-allowed flag is also the description's integer flag: such an
  // enumeration takes an integer (0 stands for no value), so a parameter
  // of the type accepts an I4.
  bool bNullAutorise() const noexcept { return m_nNullAutorise != 0; }
  bool bEntierAccepte() const noexcept { return bNullAutorise(); }
  void SetNullAutorise(bool b) noexcept { m_nNullAutorise = b ? 1 : 0; }

 protected:
  CEnumerationCommun() = default;
  explicit CEnumerationCommun(const wchar_t* pszNom) : CEnumerationCombinaisonCommun(pszNom) {}
  CMembreEnumerationCombinaisonBase* _vpclCreeMembre(u32 nGenre) const override;

  u32 m_nNullAutorise = 0;  // non-zero: a variable of the type may hold no value
};

// Two options that a value may not hold together.
struct CExclusionCombinaison {
  CMembreEnumerationCombinaisonBase::STRef stA;
  CMembreEnumerationCombinaisonBase::STRef stB;
};

class CTableauExclusionCombinaison : public CTTableau<CExclusionCombinaison> {
 public:
  CTableauExclusionCombinaison() : CTTableau<CExclusionCombinaison>(10, 30) {}
  // Removes the first entry equal to (a, b) in that order.
  bool bSupprime(const CMembreEnumerationCombinaisonBase::STRef& a, const CMembreEnumerationCombinaisonBase::STRef& b);
};

class CCombinaisonCommun : public CEnumerationCombinaisonCommun {
 public:
  void AjouteExclusion(const STRef& a, const STRef& b);
  // True when (a, b) or (b, a) is in the exclusion table.
  bool bExclusif(const STRef& a, const STRef& b) const;
  CTableauExclusionCombinaison& clGetExclusions() noexcept { return m_tabExclusion; }
  const CTableauExclusionCombinaison& clGetExclusions() const noexcept { return m_tabExclusion; }

  void SerialiseDescription(CVJBufferMark& buffer) const;
  bool bDeserialiseDescription(CVJBufferMark& buffer);

 protected:
  CCombinaisonCommun() = default;
  explicit CCombinaisonCommun(const wchar_t* pszNom) : CEnumerationCombinaisonCommun(pszNom) {}
  CMembreEnumerationCombinaisonBase* _vpclCreeMembre(u32 nGenre) const override;

  CTableauExclusionCombinaison m_tabExclusion;
};

}  // namespace vj
