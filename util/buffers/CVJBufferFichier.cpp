// The serialisation buffer's transfers with files and streams: coded or plain
// bytes read into the buffer, and the coded form written out.
#include <functional>
#include <new>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/SansException.h"
#include "util/files/CXFile.h"
#include "util/files/IXStream.h"

namespace vj {

// Reads coded bytes from a given file offset to the cursor. The lambda holds its captures by
// reference, which is sound because __xLitFichier calls it before returning and doesn't keep it.
void CVJBuffer::xSetFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead) {
  __xLitFichier([&](void* p, u32 nDemande, u32* pnLu) { pFile->xRead(nOffset, p, nDemande, pnLu); }, n, pnRead,
                true);
}

void CVJBuffer::xSetFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead) {
  __xLitFichier([&](void* p, u32 nDemande, u32* pnLu) { pFile->xRead(p, nDemande, pnLu); }, n, pnRead, true);
}

void CVJBuffer::xSetFromFile(IXStream* pStream, unsigned long n, unsigned int* pnRead) {
  __xLitFichier([&](void* p, u32 nDemande, u32* pnLu) { pStream->xRead(p, nDemande, pnLu); }, n, pnRead, true);
}

// Takes the stream's bytes as plain content: bCode is false, so the buffer is made ready through
// __xPrepare instead of being coded to match the incoming bytes.
void CVJBuffer::xSetFromUncodedFile(IXStream* pStream, unsigned long n, unsigned int* pnRead) {
  __xLitFichier([&](void* p, u32 nDemande, u32* pnLu) { pStream->xRead(p, nDemande, pnLu); }, n, pnRead, false);
}

// Common path of the reads at the cursor: makes room for n bytes, has fLecture fill them, then
// sets size and cursor from the count really read. With pnRead null no count comes back, and all n
// bytes are taken as read.
void CVJBuffer::__xLitFichier(const std::function<void(void*, u32, u32*)>& fLecture, unsigned long n,
                              unsigned int* pnRead, bool bCode) {
  // The limit is tested by subtraction so that no sum can wrap, and n is tested first so that the
  // subtraction can't go below zero. With a limit of 100 and n = 30, a cursor at 70 passes and one
  // at 71 is refused.
  if (n > kTAILLE_MAX || m_nCurseur > kTAILLE_MAX - n) throw std::bad_alloc();
  if (bCode) {
    // Coded bytes can't stand beside plain ones in the coded part, so existing content is coded
    // first when the read reaches that part. With the first coded byte at 12 and the cursor at 0,
    // n = 12 changes nothing and n = 13 codes the buffer.
    if (!m_bCode && m_nCurseur + n > m_nPremierCode) __CodeBuffer();
  } else {
    __xPrepare(n);
  }
  // Taken after the coding or preparing step, so that a failed read goes back to the state that
  // step left, not to the one on entry.
  const u64 nDebut = m_nCurseur;
  const u64 nTailleAvant = m_nTaille;
  const u64 nFin = nDebut + n;
  // Grows only. A read that ends inside the present content overwrites it in place and keeps what
  // follows.
  if (nFin > m_nTaille) __ResizeBuffer(nFin);
  u32 nLu = 0;
  try {
    if (pnRead == nullptr) {
      fLecture(m_pbyData + nDebut, static_cast<u32>(n), nullptr);
      nLu = static_cast<u32>(n);
    } else {
      fLecture(m_pbyData + nDebut, static_cast<u32>(n), &nLu);
      // A reported count above n would put the cursor beyond the area asked for.
      if (nLu > n) nLu = static_cast<u32>(n);
      *pnRead = nLu;
    }
  } catch (...) {
    // Size and cursor go back before the error goes on; bytes already read over old content are
    // not put back.
    if (m_nTaille != nTailleAvant) __ResizeBuffer(nTailleAvant);
    m_nCurseur = nDebut <= m_nTaille ? nDebut : 0;
    throw;
  }
  // A short read cuts the tail only when the area ends the buffer. Size 100, cursor 100, n = 50
  // and 20 bytes read: the size goes to 150, then 120. With size 200 the later content stays, and
  // only the cursor moves to 120.
  if (nLu < n && nFin == m_nTaille) __ResizeBuffer(nDebut + nLu);
  m_nCurseur = nDebut + nLu;
}

void CVJBuffer::xSetAllFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead) {
  __xLitTout([&](void* p, u32 nDemande, u32* pnLu) { pFile->xRead(nOffset, p, nDemande, pnLu); }, n, pnRead);
}

void CVJBuffer::xSetAllFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead) {
  __xLitTout([&](void* p, u32 nDemande, u32* pnLu) { pFile->xRead(p, nDemande, pnLu); }, n, pnRead);
}

// Replaces the whole content with coded bytes and leaves the cursor at 0. Nothing is decoded here;
// the flags set at the end record that it's still to be done.
void CVJBuffer::__xLitTout(const std::function<void(void*, u32, u32*)>& fLecture, unsigned long n,
                           unsigned int* pnRead) {
  if (n > kTAILLE_MAX) throw std::bad_alloc();
  // The old content is dropped, not decoded, so its state flags go before the block is resized.
  m_bCrypte = m_bPacke = m_bCode = false;
  m_nCurseur = 0;
  __ResizeBuffer(n);
  m_nCurseur = 0;
  u32 nLu = 0;
  try {
    if (pnRead == nullptr) {
      fLecture(m_pbyData, static_cast<u32>(n), nullptr);
      nLu = static_cast<u32>(n);
    } else {
      fLecture(m_pbyData, static_cast<u32>(n), &nLu);
      if (nLu > n) nLu = static_cast<u32>(n);
      *pnRead = nLu;
    }
  } catch (...) {
    // The old content is gone: the buffer is left empty and plain.
    m_nTaille = 0;
    m_nCurseur = 0;
    throw;
  }
  if (nLu < n) __ResizeBuffer(nLu);
  m_nCurseur = 0;
  // The state is derived from the methods set on the buffer, not from the bytes read, so m_ePack
  // and m_eCrypt must match the writer's before this call. m_bCode is set even when neither method
  // is in use.
  m_bPacke = m_ePack != BUFFER_PACK_AUCUN;
  m_bCrypte = m_eCrypt != BUFFER_CRYPT_AUCUN;
  m_bCode = true;
}

// Writes the whole buffer from byte 0, wherever the cursor is. Coding is done in place and not
// undone, so the buffer is still coded after the write, even a failed one.
void CVJBuffer::xToFile(CXFile* pFile, long long nOffset, unsigned int* pnWritten) {
  if (!m_bCode) __CodeBuffer();
  pFile->xWrite(nOffset, m_pbyData, static_cast<u32>(m_nTaille), pnWritten);
}

void CVJBuffer::xToFile(CXFile* pFile, unsigned int* pnWritten) {
  if (!m_bCode) __CodeBuffer();
  pFile->xWrite(m_pbyData, static_cast<u32>(m_nTaille), pnWritten);
}

void CVJBuffer::xToFile(IXStream* pStream, unsigned int* pnWritten) {
  if (!m_bCode) __CodeBuffer();
  pStream->xWrite(m_pbyData, static_cast<u32>(m_nTaille), pnWritten);
}

// ---- the same without exceptions ---------------------------------------------------

bool CVJBuffer::bSetFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead) {
  // Tested before the wrapper because pclGetXError is called on the pointer to build the wrapper's
  // first argument.
  if (pFile == nullptr) return false;
  return bSansException(pFile->pclGetXError(), [&] { xSetFromFile(pFile, n, nOffset, pnRead); });
}

bool CVJBuffer::bSetFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead) {
  if (pFile == nullptr) return false;
  return bSansException(pFile->pclGetXError(), [&] { xSetFromFile(pFile, n, pnRead); });
}

bool CVJBuffer::bSetFromFile(IXStream* pStream, unsigned long n, unsigned int* pnRead) {
  if (pStream == nullptr) return false;
  return bSansException(pStream->pclGetXError(), [&] { xSetFromFile(pStream, n, pnRead); });
}

bool CVJBuffer::bSetFromUncodedFile(IXStream* pStream, unsigned long n, unsigned int* pnRead) {
  if (pStream == nullptr) return false;
  return bSansException(pStream->pclGetXError(), [&] { xSetFromUncodedFile(pStream, n, pnRead); });
}

bool CVJBuffer::bSetAllFromFile(CXFile* pFile, unsigned long n, long long nOffset, unsigned int* pnRead) {
  if (pFile == nullptr) return false;
  return bSansException(pFile->pclGetXError(), [&] { xSetAllFromFile(pFile, n, nOffset, pnRead); });
}

bool CVJBuffer::bSetAllFromFile(CXFile* pFile, unsigned long n, unsigned int* pnRead) {
  if (pFile == nullptr) return false;
  return bSansException(pFile->pclGetXError(), [&] { xSetAllFromFile(pFile, n, pnRead); });
}

bool CVJBuffer::bToFile(CXFile* pFile, long long nOffset, unsigned int* pnWritten) {
  if (pFile == nullptr) return false;
  return bSansException(pFile->pclGetXError(), [&] { xToFile(pFile, nOffset, pnWritten); });
}

bool CVJBuffer::bToFile(CXFile* pFile, unsigned int* pnWritten) {
  if (pFile == nullptr) return false;
  return bSansException(pFile->pclGetXError(), [&] { xToFile(pFile, pnWritten); });
}

bool CVJBuffer::bToFile(IXStream* pStream, unsigned int* pnWritten) {
  if (pStream == nullptr) return false;
  return bSansException(pStream->pclGetXError(), [&] { xToFile(pStream, pnWritten); });
}

}  // namespace vj
