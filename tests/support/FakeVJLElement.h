// An element of a compiled library file for tests, until the machine
// library's own exists: its content is a byte string held in memory, with
// the answers and error filling that the element interface promises (user
// error 1109 for an element without content, message 28003 for an exact
// read past its end). It counts its references and records the modes it was
// opened with.
#pragma once

#include <string>

#include "include/IXVJLElement.h"

namespace vj::test {

class CFakeVJLElement final : public IXVJLElement {
 public:
  CFakeVJLElement(std::wstring sNom, std::string sContenu, bool bAvecContenu = true)
      : m_sNom(std::move(sNom)), m_sContenu(std::move(sContenu)), m_bAvecContenu(bAvecContenu) {}

  u32 Release() override { return --m_nReferences; }  // owned by the test, never deleted here
  u32 AddRef() override { return ++m_nReferences; }
  u32 dwGetVersion() override { return 1; }
  void RemplitContenu(CSimpleBuffer*) override {}
  bool bOpen(CXError* pclErreur, const wchar_t* pszNom, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
             IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char* pbCree) override;
  void Close() override { m_bOuvert = false; }
  bool bReopen(CXError* pclErreur, IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
               IXStream::eFLAG eFlag, signed char* pbCree) override;
  bool bRead(CXError* pclErreur, i64 nOffset, void* pBuffer, u32 n, u32* pnLu) override;
  bool bRead(CXError* pclErreur, void* pBuffer, u32 n, u32* pnLu) override;
  bool bSeek(CXError* pclErreur, i64 nOffset, IXStream::eSEEK eOrigine) override;
  i64 oGetSize(CXError* pclErreur) override;
  i64 oGetSizeFast(CXError* pclErreur) override { return oGetSize(pclErreur); }
  bool bReadLine(CXError* pclErreur, wchar_t* pszSortie, std::size_t nCapacite, signed char* pbCoupe,
                 u32 nFlags) override;
  const wchar_t* pszGetName() override { return m_sNom.c_str(); }
  i64 oGetOffset() override { return m_nPosition; }
  bool bIsOpen() override { return m_bOuvert; }
  void vFermeVJL() override {}
  const wchar_t* vpszGetNomPhysique() override { return m_sNom.c_str(); }

  int m_nReferences = 0;
  int m_nOuvertures = 0;
  IXStream::eACCESS m_eDernierAccess = IXStream::ACCESS_AUCUN;
  IXStream::eSHARE m_eDernierShare = IXStream::SHARE_LECTURE;
  IXStream::eCREATE m_eDernierCreate = IXStream::CREATE_CREE;

 private:
  bool __bSansContenu(CXError* pclErreur);

  std::wstring m_sNom;
  std::string m_sContenu;
  bool m_bAvecContenu;
  bool m_bOuvert = false;
  i64 m_nPosition = 0;
};

}  // namespace vj::test
