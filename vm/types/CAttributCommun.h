// Declaration attributes: the extension attributes that compiled code
// attaches to a declaration (variable, member, array, associative array,
// container), read with it, kept and copied with its variable or type, and
// asked for by kind (CListeAttributCommun::pclCherche).
//
// CAttributCommun implements IAttributExtension; one class per value kind:
//   class                    kind  value     vnGetValeur  vpszGetValeur  vRemplitValeur  vnGetTypeValeur
//   CAttributCommunBooleen   1     none      1            ""             boolean true    1
//   CAttributCommunEntier    2     i32       the value    ""             i32 (8)         8
//   CAttributCommunChaine    3     CTString  0            the text       string (16)     16
//   CAttributCommunAny       4     CAny      converted,   its text       a copy          the value's
//                                            0 if not     or ""
// Every attribute also carries a text, written and cloned with it (the
// machine's own constructors leave it empty).
//
// Binary form of a list, little-endian. "section" is a marked section of the
// serialisation buffer (CVJBufferMark: a u32 length counting itself, then the
// contents); a reader always ends at the section's recorded end, skipping
// what a newer writer added:
//   section {                       the list
//     u32 version: 2
//     section { }                   reserved: written empty, skipped
//     u32 count                     0 for an empty list
//     count × section {             one attribute
//       u32 value kind (1 to 4)
//       section { u32 attribute kind; string text }
//       value: boolean nothing; integer i32; text string; dynamic value its
//              serialised form (CAny::Serialise)
//     }
//   }
// A string is the buffer's string form (SetString), read back in string mode
// 0 with Windows-1252 for the old 8-bit form.
//
// A reader refuses a value kind outside 1 to 4 and an attribute that does
// not read (or reads past its own section): the attributes read before it
// stay in the list and the answer is false. A list belongs to one thread at
// a time.
#pragma once

#include <atomic>
#include <mutex>

#include "include/IAttributExtension.h"
#include "include/IListeAttribut.h"
#include "util/any/CAny.h"
#include "util/containers/CTTableau.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

class CVJBufferMark;

class CAttributCommun : public IAttributExtension {
 public:
  static constexpr int kVERSION = 1;

  explicit CAttributCommun(ETypeAttribut eType = ETypeAttribut{}) : m_eTypeAttribut(eType) {}
  CAttributCommun(const CAttributCommun& cl) : IAttributExtension(), m_eTypeAttribut(cl.m_eTypeAttribut) {
    m_clTexte.Set(cl.m_clTexte.pszGet());
  }
  CAttributCommun& operator=(const CAttributCommun&) = delete;

  int vnGetVersionIAttributExtension() const override { return kVERSION; }
  ETypeAttribut veGetTypeAttribut() const override { return m_eTypeAttribut; }
  CAttributCommun* vpclClone() const override = 0;

  // The common section and the value (the record's own section and value
  // kind are the list's).
  virtual void vSerialise(CVJBufferMark& cl) const;
  // False when the common section or the value does not read.
  virtual bool vbDeserialise(CVJBufferMark& cl, unsigned int nVersion);
  virtual ~CAttributCommun() = default;

  // A new empty attribute of a value kind (1 to 4); null for any other.
  static CAttributCommun* s_pclCreeAttribut(ETypeValeur e);

  const wchar_t* pszGetTexte() const { return m_clTexte.pszGet(); }
  void SetTexte(const wchar_t* psz) { m_clTexte.Set(psz); }

 protected:
  virtual void _vSerialiseValeur(CVJBufferMark&) const {}
  virtual bool _vbDeserialiseValeur(CVJBufferMark&) { return true; }

 private:
  ETypeAttribut m_eTypeAttribut;
  CTString m_clTexte;
};

class CAttributCommunBooleen final : public CAttributCommun {
 public:
  using CAttributCommun::CAttributCommun;
  ETypeValeur veGetTypeValeur() const override { return TYPE_VALEUR_BOOLEEN; }
  int vnGetValeur() const override { return 1; }
  const wchar_t* vpszGetValeur() const override { return L""; }
  void vRemplitValeur(CAny& cl) const override;
  const CAny* vpclGetValeur() const override { return nullptr; }
  CAttributCommunBooleen* vpclClone() const override;
  int vnGetTypeValeur() const override { return 1; }
};

class CAttributCommunEntier final : public CAttributCommun {
 public:
  using CAttributCommun::CAttributCommun;
  CAttributCommunEntier(ETypeAttribut eType, int n) : CAttributCommun(eType), m_nValeur(n) {}
  ETypeValeur veGetTypeValeur() const override { return TYPE_VALEUR_ENTIER; }
  int vnGetValeur() const override { return m_nValeur; }
  const wchar_t* vpszGetValeur() const override { return L""; }
  void vRemplitValeur(CAny& cl) const override;
  const CAny* vpclGetValeur() const override { return nullptr; }
  CAttributCommunEntier* vpclClone() const override;
  int vnGetTypeValeur() const override { return 8; }

 protected:
  void _vSerialiseValeur(CVJBufferMark& cl) const override;
  bool _vbDeserialiseValeur(CVJBufferMark& cl) override;

 private:
  i32 m_nValeur = 0;
};

class CAttributCommunChaine final : public CAttributCommun {
 public:
  using CAttributCommun::CAttributCommun;
  CAttributCommunChaine(ETypeAttribut eType, const wchar_t* psz) : CAttributCommun(eType) { m_clValeur.Set(psz); }
  CAttributCommunChaine(const CAttributCommunChaine& cl) : CAttributCommun(cl) { m_clValeur.Set(cl.m_clValeur.pszGet()); }
  ETypeValeur veGetTypeValeur() const override { return TYPE_VALEUR_CHAINE; }
  int vnGetValeur() const override { return 0; }
  const wchar_t* vpszGetValeur() const override { return m_clValeur.pszGet(); }
  void vRemplitValeur(CAny& cl) const override;
  const CAny* vpclGetValeur() const override { return nullptr; }
  CAttributCommunChaine* vpclClone() const override;
  int vnGetTypeValeur() const override { return 16; }

 protected:
  void _vSerialiseValeur(CVJBufferMark& cl) const override;
  bool _vbDeserialiseValeur(CVJBufferMark& cl) override;

 private:
  CTString m_clValeur;
};

class CAttributCommunAny final : public CAttributCommun {
 public:
  using CAttributCommun::CAttributCommun;
  CAttributCommunAny(ETypeAttribut eType, const CAny& cl) : CAttributCommun(eType), m_clValeur(cl) {}
  CAttributCommunAny(const CAttributCommunAny& cl) : CAttributCommun(cl), m_clValeur(cl.m_clValeur) {}
  ETypeValeur veGetTypeValeur() const override { return TYPE_VALEUR_ANY; }
  int vnGetValeur() const override;
  // The value's text, made at the first call that can convert it and kept
  // for the attribute's life: the attributes of a type are shared by every
  // thread that maps or serialises its objects, and each holds the pointer
  // it was given while it reads it. An empty text while the value does not
  // convert.
  const wchar_t* vpszGetValeur() const override;
  void vRemplitValeur(CAny& cl) const override { cl = m_clValeur; }
  const CAny* vpclGetValeur() const override { return &m_clValeur; }
  CAttributCommunAny* vpclClone() const override;
  int vnGetTypeValeur() const override { return m_clValeur.nGetType(); }

 protected:
  void _vSerialiseValeur(CVJBufferMark& cl) const override;
  bool _vbDeserialiseValeur(CVJBufferMark& cl) override;

 private:
  CAny m_clValeur;
  mutable CXYString<wchar_t> m_clTexte;   // set once, under m_mutexTexte
  mutable std::atomic<bool> m_bTexte{false};
  mutable std::mutex m_mutexTexte;
};

// The owning array of a list's attributes: deleting it deletes them.
class CTableauAttributCommun : public CTTableauPtr_DeleteRCV<CAttributCommun> {
 public:
  static constexpr int kPAS = 20;
  static constexpr int kSEUIL = 30;
  CTableauAttributCommun() : CTTableauPtr_DeleteRCV<CAttributCommun>(kPAS, kSEUIL) {}
  virtual void vRelease() { delete this; }
};

// A visit of a list's attributes: true to go on, false to stop.
class CVisiteurAttributCommun {
 public:
  virtual bool vbExecuteOperation(int nIndice, CAttributCommun* pcl) = 0;

 protected:
  ~CVisiteurAttributCommun() = default;
};

// The attributes of one declaration: null while empty. The list owns its
// array and releases it when it goes; copies go through bCopie.
class CListeAttributCommun {
 public:
  static constexpr u32 kVERSION_SERIALISE = 2;

  CListeAttributCommun() = default;
  CListeAttributCommun(const CListeAttributCommun&) = delete;
  CListeAttributCommun& operator=(const CListeAttributCommun&) = delete;
  ~CListeAttributCommun() { Libere(); }

  void Libere();
  bool bVide() const { return nGetNbAttribut() == 0; }
  int nGetNbAttribut() const { return m_pclTableau != nullptr ? m_pclTableau->nGetNbElement() : 0; }
  // REQUIRES: 0 <= i < nGetNbAttribut().
  CAttributCommun* pclGetAttribut(int i) const { return (*m_pclTableau)[i]; }
  CTableauAttributCommun* pclGetTableau() const { return m_pclTableau; }

  // Takes the attribute (the array is made at the first one); false, the
  // attribute deleted, when memory runs out.
  bool bAjoute(CAttributCommun* pcl);
  void AjouteAttributBooleen(IAttributExtension::ETypeAttribut eType);
  void AjouteAttributChaine(IAttributExtension::ETypeAttribut eType, const wchar_t* psz);

  // Every attribute in order until the visitor stops; true when it did not.
  bool bParcours(CVisiteurAttributCommun& cl) const;
  // The first attribute of a kind; null when none (or no list).
  CAttributCommun* pclCherche(IAttributExtension::ETypeAttribut eType) const;
  // Appends a clone of each attribute of the source; false when a clone
  // could not be made (the clones made stay).
  bool bCopie(const CListeAttributCommun& clSource);

  void Serialise(CVJBufferMark& cl) const;
  // Releases the list first; the form at the top of this file.
  bool bDeserialise(CVJBufferMark& cl);

 private:
  CTableauAttributCommun* m_pclTableau = nullptr;
};

// Finds the first attribute of a kind, with its index.
class CChercheAttributCommun final : public CVisiteurAttributCommun {
 public:
  explicit CChercheAttributCommun(IAttributExtension::ETypeAttribut eType) : m_eType(eType) {}
  bool vbExecuteOperation(int nIndice, CAttributCommun* pcl) override;
  CAttributCommun* m_pclTrouve = nullptr;
  int m_nIndice = -1;

 private:
  IAttributExtension::ETypeAttribut m_eType;
};

// Appends a clone of each attribute visited to a target list.
class CCopieAttributCommun final : public CVisiteurAttributCommun {
 public:
  explicit CCopieAttributCommun(CListeAttributCommun& clCible) : m_clCible(clCible) {}
  bool vbExecuteOperation(int nIndice, CAttributCommun* pcl) override;

 private:
  CListeAttributCommun& m_clCible;
};

// A list as components see it.
class CIListeAttribut final : public IListeAttribut {
 public:
  explicit CIListeAttribut(const CListeAttributCommun* pclListe) : m_pclListe(pclListe) {}
  IAttributExtension* vpiGetAttributType(IAttributExtension::ETypeAttribut eType) const override;

 private:
  const CListeAttributCommun* m_pclListe;
};

}  // namespace vj
