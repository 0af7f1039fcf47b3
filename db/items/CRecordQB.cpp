#include "db/items/CRecordQB.h"

#include <ctime>

#include "util/files/CXFile.h"

namespace vj {

CRecordQB::CRecordQB(u32 nTaille, u32 nNbNull) : m_tabImage(nTaille, 0), m_nNbNull(nNbNull) { InitFresh(); }

void CRecordQB::InitFresh() {
  std::fill(m_tabImage.begin(), m_tabImage.end(), u8{0});
  SetAllPresent();
}

void CRecordQB::SetAllPresent() {
  const u32 nOctets = s_nTailleBitmap(m_nNbNull);
  for (u32 i = 0; i < nOctets && kTAILLE_ENTETE + i < m_tabImage.size(); ++i) {
    const u32 nReste = m_nNbNull - i * 8;
    m_tabImage[kTAILLE_ENTETE + i] = nReste >= 8 ? 0xFF : static_cast<u8>(0xFF << (8 - nReste));
  }
}

bool CRecordQB::bValidHeader() const {
  if (bIsDeleted() && bIsCrossed()) return false;
  return !((bIsDeleted() || bIsCrossed()) && bIsIndexed());
}

u16 CRecordQB::wGetVersion() const {
  u16 n;
  std::memcpy(&n, &m_tabImage[kOFFSET_VERSION], 2);
  return n;
}

void CRecordQB::SetVersion(u16 n) { std::memcpy(&m_tabImage[kOFFSET_VERSION], &n, 2); }

u32 CRecordQB::dwGetTime() const {
  u32 n;
  std::memcpy(&n, &m_tabImage[kOFFSET_TEMPS], 4);
  return n;
}

void CRecordQB::SetTime(u32 n) { std::memcpy(&m_tabImage[kOFFSET_TEMPS], &n, 4); }

void CRecordQB::InitTime() { SetTime(static_cast<u32>(std::time(nullptr))); }

i64 CRecordQB::llGetLink() const {
  i64 n;
  std::memcpy(&n, &m_tabImage[nGetFirstCodedByte()], 8);
  return n;
}

void CRecordQB::SetLink(i64 n) { std::memcpy(&m_tabImage[nGetFirstCodedByte()], &n, 8); }

// Without cipher nor packing the bytes on disk are the image: they go
// straight between the file and the image, with no copy through the buffer.
bool CRecordQB::__bImageEnClair() const {
  return m_pclBuffer == nullptr || (m_pclBuffer->eGetCryptMethod() == CVJBuffer::BUFFER_CRYPT_AUCUN &&
                                    m_pclBuffer->eGetPackMethod() == CVJBuffer::BUFFER_PACK_AUCUN);
}

void CRecordQB::xRead(u32* pnLu) {
  const u32 n = nGetSizeOnDisk();
  if (__bImageEnClair()) {
    u32 nLu = 0;
    m_pclFile->xRead(m_oOffset, m_tabImage.data(), n, &nLu);
    *pnLu = nLu;
    return;
  }
  m_pclBuffer->SetAll(m_tabImage.data(), 0);
  m_pclBuffer->DefineFirstCodedByte(nGetFirstCodedByte());
  unsigned int nLu = 0;
  m_pclBuffer->xSetFromFile(m_pclFile, n, m_oOffset, &nLu);
  *pnLu = nLu;
  if (nLu < n) return;
  m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  m_pclBuffer->Get(m_tabImage.data(), n);
}

void CRecordQB::xReadHeader(u32* pnLu) {
  const u32 n = nGetFirstCodedByte();
  u32 nLu = 0;
  m_pclFile->xRead(m_oOffset, m_tabImage.data(), n, &nLu);
  *pnLu = nLu;
}

void CRecordQB::xWrite() {
  if (__bImageEnClair()) {
    m_pclFile->xWrite(m_oOffset, m_tabImage.data(), nGetSizeOnDisk(), nullptr);
    return;
  }
  m_pclBuffer->SetAll(m_tabImage.data(), nGetSizeOnDisk());
  m_pclBuffer->DefineFirstCodedByte(nGetFirstCodedByte());
  m_pclBuffer->xToFile(m_pclFile, m_oOffset, nullptr);
}

void CRecordQB::xWriteHeader() { m_pclFile->xWrite(m_oOffset, m_tabImage.data(), nGetFirstCodedByte(), nullptr); }

}  // namespace vj
