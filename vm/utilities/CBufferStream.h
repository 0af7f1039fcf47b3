// CBufferStream: a growable buffer of wide characters into which text and
// characters are appended (the replacement results of regular expressions).
//
// Fields: the buffer, the write cursor, the capacity in characters, the end
// limit (start + capacity - 1: room is always kept for one more character,
// a terminator the reader may write) and whether the buffer is owned (freed
// by the destructor; otherwise the caller takes it). When the cursor reaches
// the end limit, the buffer grows by 1,024 characters before the next one.
//
// A growth the heap refuses appends nothing: the buffer keeps what it held
// and bEchec() stays true from then on. Not thread-safe.
#pragma once

namespace vj {

class CBufferStream {
 public:
  static constexpr int kCroissance = 1024;  // characters added by a growth

  // A buffer of nCapacite characters (none, and bEchec(), when the heap
  // refuses it).
  CBufferStream(bool bProprietaire, int nCapacite);
  CBufferStream(const CBufferStream&) = delete;
  CBufferStream& operator=(const CBufferStream&) = delete;
  ~CBufferStream();

  CBufferStream& operator<<(wchar_t c);
  // The characters of a zero-terminated text (not its terminator); nothing
  // for null or the empty text.
  CBufferStream& operator<<(const wchar_t* psz);

  wchar_t* pGetBuffer() const { return m_pDebut; }
  int nGetLongueur() const { return static_cast<int>(m_pCurseur - m_pDebut); }
  int nGetCapacite() const { return m_nCapacite; }
  bool bEchec() const { return m_bEchec; }

 private:
  bool __bAgrandit();

  wchar_t* m_pDebut = nullptr;
  wchar_t* m_pCurseur = nullptr;
  int m_nCapacite = 0;
  wchar_t* m_pLimite = nullptr;  // start + capacity - 1
  bool m_bProprietaire;
  bool m_bEchec = false;
};

}  // namespace vj
