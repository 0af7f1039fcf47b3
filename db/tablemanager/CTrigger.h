// CTrigger: one trigger of an engine context: the language procedure that
// runs before or after a database function, registered under the trigger's
// id and position. Reference counted (CVJUnknown); holds one reference of
// its procedure.
//
// Its key in the context's registry (CHashTrigger) is (id << 16) | position:
// only the low 16 bits of the id take part, so ids 1 and 65537 at one
// position share a key.
#pragma once

#include <string>

#include "util/buffers/CVJUnknown.h"

namespace vj {

class CContext;
class CHashTableBounce;
class IAppelMethode;

class CTrigger : public CVJUnknown {
 public:
  enum ePOSITION : unsigned int {
    ePOSITION_AVANT = 1,  // before the function
    ePOSITION_APRES = 2,  // after it
  };

  // REQUIRES: pszNom null or a text.
  CTrigger(unsigned int nId, ePOSITION ePosition, IAppelMethode* piProcedure, const wchar_t* pszNom);
  CTrigger(const CTrigger& cl);
  CTrigger& operator=(const CTrigger&) = delete;
  ~CTrigger() override;

  static unsigned int dwKey(unsigned int nId, unsigned int ePosition) {
    return (nId << 16) | (ePosition & 0xFFFFu);
  }
  unsigned int dwGetKey() const { return dwKey(m_nId, m_ePosition); }
  unsigned int nGetId() const { return m_nId; }
  ePOSITION eGetPosition() const { return m_ePosition; }
  IAppelMethode* piGetProcedure() const { return m_piProcedure; }
  const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  // A trigger runs only while active (so when created).
  bool bGetActive() const { return m_bActif; }
  void SetActive(bool b) { m_bActif = b; }
  // Same key, same active flag, same procedure name.
  bool bEqual(const CTrigger* pcl) const {
    return pcl != nullptr && dwGetKey() == pcl->dwGetKey() && m_bActif == pcl->m_bActif && m_sNom == pcl->m_sNom;
  }
  // The functions a trigger wraps: number, French, English and Chinese
  // names.
  struct STFonction {
    unsigned int nId;
    const wchar_t* pszNom[3];
  };
  static const STFonction sTabQBFunction[5];
  // The language field of the module's version record: 65 for an English
  // build, whose function names are the English ones.
  static constexpr int kLANGUE_ANGLAIS = 65;
  static inline int ms_nLangueModule = 0;
  // The name of a function a trigger wraps (0 HAjoute, 3 HEcrit, 16
  // HModifie, 18 HRaye, 21 HSupprime), as the language of the build
  // names it; null for another number.
  static const wchar_t* spszGetTriggerFunctionNameByID(unsigned int nId);
  // The number of a function by any of its names, case ignored (also the
  // compatibility names of HModifie ending in "_55"); 72603 with the name
  // for any other.
  static unsigned int sxnGetTriggerFunctionID(const wchar_t* pszNom);

  // A copy for another context (no reference held yet), recorded in
  // pclCopies (this -> the copy). Throws std::bad_alloc (nothing recorded).
  CTrigger* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const;

 private:
  unsigned int m_nId;
  ePOSITION m_ePosition;
  IAppelMethode* m_piProcedure;  // one reference, or null
  std::wstring m_sNom;
  bool m_bActif = true;
};

}  // namespace vj
