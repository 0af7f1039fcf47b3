// CElementClasse and its family: the answers of a run-time class's lookups
// by name (CKLClass::pclChercheMembre, pclCherchePropriete,
// pclChercheMethode). Each is reference counted (count 1 at creation,
// atomic changes); a class keeps one reference per entry of its three name
// caches and releases them when it goes.
//
//   kind  class                      what it carries
//   0     CMembreClasseStatique      the member description
//   1     CMembreClasseInstance      + where the member's class part starts
//                                    (member area offset, first critical
//                                    section) within the asking class
//   2     CMembreClasseAssociation   an association member (attribute kind
//                                    32, type 37) and the element found in
//                                    its class
//   3     CProprieteClasseStatique   the property description
//   4     CProprieteClasseInstance   + its index in its class
//   5     CMethodeClasseStatique     the method description
//   6     CMethodeClasseInstance     + its index in its class
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/classes/CKLCommunClass.h"

namespace vj {

class CInfoMembre;
class CInfoMethode;
struct CInfoPropriete;

class CElementClasse {
 public:
  enum EGenre : int {
    MEMBRE_STATIQUE = 0,
    MEMBRE_INSTANCE = 1,
    ASSOCIATION = 2,
    PROPRIETE_STATIQUE = 3,
    PROPRIETE_INSTANCE = 4,
    METHODE_STATIQUE = 5,
    METHODE_INSTANCE = 6,
  };

  CElementClasse() = default;
  CElementClasse(const CElementClasse&) = delete;
  CElementClasse& operator=(const CElementClasse&) = delete;

  void AddRef() noexcept;
  // Deletes the element at 0.
  void Release() noexcept;
  i32 nGetCompteur() const noexcept;

  virtual EGenre veGetType() const = 0;
  // The member description (member kinds), else null.
  virtual CInfoMembre* vpclGetInfoMembre() const { return nullptr; }
  // The element found inside an association member's class (kind 2), else
  // null.
  virtual CElementClasse* vpclGetElementAssocie() const { return nullptr; }
  virtual const wchar_t* vpszGetNomStandard() const = 0;

 protected:
  virtual ~CElementClasse() = default;

 private:
  i32 m_nRef = 1;
};

class CMembreClasseStatique : public CElementClasse {
 public:
  explicit CMembreClasseStatique(CInfoMembre* pclMembre) noexcept : m_pclMembre(pclMembre) {}
  EGenre veGetType() const override { return MEMBRE_STATIQUE; }
  CInfoMembre* vpclGetInfoMembre() const override { return m_pclMembre; }
  const wchar_t* vpszGetNomStandard() const override;

 protected:
  CInfoMembre* m_pclMembre;
};

class CMembreClasseInstance : public CMembreClasseStatique {
 public:
  CMembreClasseInstance(CInfoMembre* pclMembre, u32 nOffset, i32 nOffsetSection) noexcept
      : CMembreClasseStatique(pclMembre), m_nOffset(nOffset), m_nOffsetSection(nOffsetSection) {}
  EGenre veGetType() const override { return MEMBRE_INSTANCE; }
  // Where the member's class part starts, from the asking class's member
  // memory: the member is at nGetOffset() + its own offset.
  u32 nGetOffset() const noexcept { return m_nOffset; }
  i32 nGetOffsetSection() const noexcept { return m_nOffsetSection; }

 private:
  u32 m_nOffset;
  i32 m_nOffsetSection;
};

class CMembreClasseAssociation final : public CMembreClasseInstance {
 public:
  // Takes the caller's reference on pclElement.
  CMembreClasseAssociation(CInfoMembre* pclMembre, u32 nOffset, i32 nOffsetSection, CElementClasse* pclElement) noexcept
      : CMembreClasseInstance(pclMembre, nOffset, nOffsetSection), m_pclElement(pclElement) {}
  EGenre veGetType() const override { return ASSOCIATION; }
  CElementClasse* vpclGetElementAssocie() const override { return m_pclElement; }
  const wchar_t* vpszGetNomStandard() const override;

 private:
  ~CMembreClasseAssociation() override;
  CElementClasse* m_pclElement;
};

class CProprieteClasseStatique : public CElementClasse {
 public:
  explicit CProprieteClasseStatique(CInfoPropriete* pclPropriete) noexcept : m_pclPropriete(pclPropriete) {}
  EGenre veGetType() const override { return PROPRIETE_STATIQUE; }
  CInfoPropriete* pclGetInfoPropriete() const noexcept { return m_pclPropriete; }
  const wchar_t* vpszGetNomStandard() const override;

 protected:
  CInfoPropriete* m_pclPropriete;
};

class CProprieteClasseInstance final : public CProprieteClasseStatique {
 public:
  CProprieteClasseInstance(CInfoPropriete* pclPropriete, int nIndice) noexcept
      : CProprieteClasseStatique(pclPropriete), m_nIndice(nIndice) {}
  EGenre veGetType() const override { return PROPRIETE_INSTANCE; }
  int nGetIndice() const noexcept { return m_nIndice; }

 private:
  int m_nIndice;
};

class CMethodeClasseStatique : public CElementClasse {
 public:
  explicit CMethodeClasseStatique(CInfoMethode* pclMethode) noexcept;
  EGenre veGetType() const override { return METHODE_STATIQUE; }
  CInfoMethode* pclGetInfoMethode() const noexcept { return m_pclMethode; }
  const wchar_t* vpszGetNomStandard() const override;
  // The method as the interpreter's generic call takes it.
  const CKLCommunClass::STInfoMethode& stGetInfoAppel() const noexcept { return m_stAppel; }

 protected:
  CInfoMethode* m_pclMethode;
  CKLCommunClass::STInfoMethode m_stAppel;
};

class CMethodeClasseInstance final : public CMethodeClasseStatique {
 public:
  CMethodeClasseInstance(CInfoMethode* pclMethode, int nIndice) noexcept
      : CMethodeClasseStatique(pclMethode), m_nIndice(nIndice) {}
  EGenre veGetType() const override { return METHODE_INSTANCE; }
  int nGetIndice() const noexcept { return m_nIndice; }

 private:
  int m_nIndice;
};

}  // namespace vj
