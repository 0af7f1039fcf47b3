// The two kinds of code location (ILocalisation) the machine hands to the
// log writer: a running treatment (a frame and its execution context), or an
// element (name, type, 64-bit identifier and location number) when no code
// runs. The frame's reference is held while the location lives.
#pragma once

#include "include/ILocalisation.h"
#include "util/strings/CTString.h"

namespace vj {

class CCodeExec;
class CContexteExecution;

class CLocalisationTraitement : public ILocalisation {
 public:
  CLocalisationTraitement(CCodeExec* pclFrame, CContexteExecution* pclContexte);
  ~CLocalisationTraitement() override;
  CLocalisationTraitement(const CLocalisationTraitement&) = delete;
  CLocalisationTraitement& operator=(const CLocalisationTraitement&) = delete;

  const wchar_t* vpszGetNomElement() override;
  unsigned int vnGetTypeElement() override;
  std::uint64_t vqwGetIdElement() override;
  unsigned int vnGetNumero() override;
  CCodeExec* pclGetFrame() const { return m_pclFrame; }
  CContexteExecution* pclGetContexte() const { return m_pclContexte; }

 private:
  CCodeExec* m_pclFrame;
  CContexteExecution* m_pclContexte;
};

class CLocalisationElement : public ILocalisation {
 public:
  CLocalisationElement(const wchar_t* pszNom, unsigned int nType, std::uint64_t nIdElement, unsigned int nNumero)
      : m_strNom(pszNom != nullptr ? pszNom : L""), m_nType(nType), m_nIdElement(nIdElement), m_nNumero(nNumero) {}

  const wchar_t* vpszGetNomElement() override { return m_strNom.pszGet(); }
  unsigned int vnGetTypeElement() override { return m_nType; }
  std::uint64_t vqwGetIdElement() override { return m_nIdElement; }
  unsigned int vnGetNumero() override { return m_nNumero; }

 private:
  CTString m_strNom;
  unsigned int m_nType;
  std::uint64_t m_nIdElement;
  unsigned int m_nNumero;
};

}  // namespace vj
