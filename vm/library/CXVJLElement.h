// CXVJLElement: one element of a library file as a stream of its own.
// Positions count from the element's start and nothing reads past its end,
// lines included. Two variants: CXVJLElementFichier opens the library file
// (or an external file) on a disk file of its own; CXVJLElementStream moves
// the stream the library reader works on, shared (its users serialise).
//
// Every operation first checks the element size: 0 (element absent, or the
// library closed) fails with user error 1109 and the stream's name, and the
// sizes answer -1. A read past the end without a read count fails with
// message 28003; a seek at or past the end with message 28005 (level 3,
// with the debug texts). A read with a read count is cut at the end (0 bytes
// there).
//
// Reference counted (1 at creation). The reader that made a stream keeps it
// in its list until it closes: then the stream is told (vFermeVJL),
// unlinked and released once. When the last other holder releases a stream
// still in the list, the stream leaves the list and goes. The lists are
// guarded by s_MutexListes.
#pragma once

#include <atomic>
#include <mutex>

#include "include/IXVJLElement.h"
#include "util/strings/CTString.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CDiskFile;

class CXVJLElement : public IXVJLElement, public CZList {
 public:
  u32 Release() override;
  u32 AddRef() override;
  u32 dwGetVersion() override { return 1; }
  void RemplitContenu(CSimpleBuffer*) override {}
  bool bRead(CXError* pclErreur, i64 nOffset, void* pBuffer, u32 n, u32* pnLu) override;
  bool bRead(CXError* pclErreur, void* pBuffer, u32 n, u32* pnLu) override;
  bool bSeek(CXError* pclErreur, i64 nOffset, IXStream::eSEEK eOrigine) override;
  i64 oGetSize(CXError* pclErreur) override;
  i64 oGetSizeFast(CXError* pclErreur) override { return oGetSize(pclErreur); }
  // A line of the element, never past its end.
  bool bReadLine(CXError* pclErreur, wchar_t* pszSortie, std::size_t nCapacite, signed char* pbCoupe,
                 u32 nFlags) override;
  i64 oGetOffset() override;

  u64 oGetOffsetElement() const { return m_oElement; }
  u64 oGetTailleElement() const { return m_oTaille; }

  // Guards the readers' lists of open streams (recursive: a reader that
  // closes releases its streams under it).
  static std::recursive_mutex& s_MutexListes();

 protected:
  CXVJLElement(IXStream* piStream, u64 oElement, u64 oTaille);
  virtual ~CXVJLElement();
  // False (user error 1109 set in the error given) for an absent element.
  bool __bVerifieTaille(CXError* pclErreur);
  void __CopieErreurStream(CXError* pclErreur);

  std::atomic<u32> m_nReferences{1};
  IXStream* m_piStream;  // the underlying stream
  u64 m_oElement;
  u64 m_oTaille;         // 0: the element is not available
};

class CXVJLElementFichier final : public CXVJLElement {
 public:
  // Over [oElement, oElement + oTaille) of the file at pszChemin.
  CXVJLElementFichier(const wchar_t* pszNomVJL, const wchar_t* pszChemin, u64 oElement, u64 oTaille);
  bool bOpen(CXError* pclErreur, const wchar_t* pszNom, IXStream::eACCESS, IXStream::eSHARE, IXStream::eCREATE,
             IXStream::eFLAG, signed char* pbCree) override;
  void Close() override;
  bool bReopen(CXError* pclErreur, IXStream::eACCESS, IXStream::eSHARE, IXStream::eCREATE, IXStream::eFLAG,
               signed char* pbCree) override;
  const wchar_t* pszGetName() override { return m_sNom.pszGet(); }
  bool bIsOpen() override;
  void vFermeVJL() override;
  const wchar_t* vpszGetNomPhysique() override { return m_sNomVJL.pszGet(); }

 private:
  ~CXVJLElementFichier() override;
  CTString m_sNom;
  CTString m_sNomVJL;
  CTString m_sChemin;
  CDiskFile* m_pclFichier;
};

class CXVJLElementStream final : public CXVJLElement {
 public:
  CXVJLElementStream(IXStream* piStream, u64 oElement, u64 oTaille);
  bool bOpen(CXError* pclErreur, const wchar_t* pszNom, IXStream::eACCESS, IXStream::eSHARE, IXStream::eCREATE,
             IXStream::eFLAG, signed char* pbCree) override;
  void Close() override { m_bOuvert = false; }
  bool bReopen(CXError* pclErreur, IXStream::eACCESS, IXStream::eSHARE, IXStream::eCREATE, IXStream::eFLAG,
               signed char* pbCree) override;
  const wchar_t* pszGetName() override { return L""; }
  bool bIsOpen() override;
  void vFermeVJL() override { m_bOuvert = false; }
  const wchar_t* vpszGetNomPhysique() override { return L""; }

 private:
  ~CXVJLElementStream() override;
  bool m_bOuvert = false;
};

}  // namespace vj
