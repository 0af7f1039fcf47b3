// Visits of a library, its integrated components and its used components.
// The caller implements IVisiteurVJL and hands it to
// CVJLFile::vnParcourtElement; the reader presents each library as a
// CVisiteVJL and each element as a CVisiteElementVJL.
//
// Library operations answer 1 to enter the library, 2 to stop the whole
// walk, anything else to skip the library; veVisiteElement answers 2 to
// stop the walk.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CVJLFile;
class CVJLIndex;
class CSimpleBuffer;
class CVisiteVJL;
class CVisiteElementVJL;

class IVisiteurVJL {
 public:
  // Visit options.
  static constexpr u32 kSANS_ELEMENT = 0x1;
  static constexpr u32 kCOMPOSANTS_INTEGRES = 0x2;
  static constexpr u32 kCOMPOSANTS_UTILISES = 0x4;
  static constexpr u32 kTRADUCTION = 0x8;
  static constexpr u32 kTOUT_EN_VJL = 0x10;
  static constexpr u32 kTYPES_DONNEES = 0x20;

  virtual u32 vdwGetVersion() = 0;
  virtual u32 vnGetOptionVisite() = 0;
  virtual int veVisiteVJL(CVisiteVJL* pclVisite) = 0;
  virtual int veVisiteVJLType2(CVisiteVJL* pclVisite) = 0;
  virtual int veVisiteComposantIntegre(CVisiteVJL* pclVisite) = 0;
  virtual int veVisiteComposantUtilise(CVisiteVJL* pclVisite) = 0;
  virtual int veVisiteElement(CVisiteVJL* pclVisite, CVisiteElementVJL* pclElement) = 0;

 protected:
  ~IVisiteurVJL() = default;
};

class CVisiteElementVJL {
 public:
  CVisiteElementVJL(CVisiteVJL* pclVisite, CVJLIndex* pclIndex, CVJLIndex* /*pclIndex2*/)
      : m_pclVisite(pclVisite), m_pclIndex(pclIndex) {}
  virtual ~CVisiteElementVJL() = default;

  virtual const wchar_t* vpszGetNomLogique();
  virtual u32 vdwGetType();
  virtual bool vbPartieExecution();
  virtual bool vbPartieRessource();
  virtual bool vbGetPartieExecution(CSimpleBuffer* pclBuffer, u32 nLangue);
  virtual bool vbGetPartieRessource(CSimpleBuffer* pclBuffer, u32 nLangue);
  virtual bool vbSetPartieExecution() { return false; }
  virtual bool vbSetPartieRessource() { return false; }
  virtual bool vbSetPartieDialogue() { return false; }
  virtual bool vbGetPartieDialogue(CSimpleBuffer* pclBuffer, u32 nLangue);
  virtual u32 veGetflag();
  virtual CVJLIndex* vpclAsCVJLIndex() { return m_pclIndex; }

 private:
  CVisiteVJL* m_pclVisite;
  CVJLIndex* m_pclIndex;
};

class CVisiteVJL {
 public:
  CVisiteVJL(CVJLFile* pclVJL, const wchar_t* pszNom, CVisiteVJL* pclParent);
  virtual ~CVisiteVJL();

  virtual const wchar_t* vpszGetNomLogique() { return m_sNomLogique.pszGet(); }
  virtual const wchar_t* vpszGetNomLogiqueComplet() { return m_sNomComplet.pszGet(); }
  virtual const wchar_t* vpszGetNomPhysique();
  virtual CVisiteElementVJL* vpiGetProjet();
  virtual CVJLFile* vpclAsCVJLFile() { return m_pclVJL; }

 private:
  CVJLFile* m_pclVJL;
  CVJLFile* m_pclVJL2 = nullptr;
  CVisiteElementVJL* m_pclProjet = nullptr;
  CTString m_sNomLogique;
  CTString m_sNomComplet;
};

}  // namespace vj
