// CVJDSection: one marked section of the content being read (a u32 length L
// from the start of its field, then L - 4 bytes). While it is open, reads of
// the content stop at its end: a record that promises more fields than its
// section holds gets the short-read error, never the bytes of the next
// record. Closing restores the limit of the enclosing section.
#pragma once

#include "db/analysis/CVJBufferMutex.h"

namespace vj {

class CVJDSection {
 public:
  // Reads the length field at the cursor. A length below 4 or beyond the
  // enclosing limit is the short-read error.
  explicit CVJDSection(CVJBufferMutex* pBuffer);
  ~CVJDSection() { m_pBuffer->SetLimite(m_nLimitePrecedente); }
  CVJDSection(const CVJDSection&) = delete;
  CVJDSection& operator=(const CVJDSection&) = delete;

  u64 dwGetFin() const { return m_nFin; }
  // The cursor to the section's end: what a later writer added is skipped.
  void Fin() { m_pBuffer->SeekNoResize(static_cast<long>(m_nFin), CVJBuffer::BUFFER_SEEK_DEBUT); }

 private:
  CVJBufferMutex* m_pBuffer;
  u64 m_nLimitePrecedente;
  u64 m_nFin = 0;
};

}  // namespace vj
