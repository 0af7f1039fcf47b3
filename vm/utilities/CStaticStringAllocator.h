// CStaticStringAllocator: copies of wide texts whose memory comes from an
// allocator that outlives them (a block allocator, the heap), so that they
// are given back with the allocator's memory rather than one by one.
//
// Alloc leaves a null pointer for a null or empty text; otherwise the text
// and its terminator are copied into length + 1 characters of the allocator
// (null when the allocator refuses). vpszConstruit makes a buffer of n + 1
// characters (null for n below 1) and records it as the constructed string;
// the buffer is zero-filled, so it is an empty text until written.
#pragma once

namespace vj {

class IAllocator;

class CStaticStringAllocator {
 public:
  explicit CStaticStringAllocator(IAllocator* piAllocateur) : m_piAllocateur(piAllocateur) {}
  virtual ~CStaticStringAllocator() = default;
  CStaticStringAllocator(const CStaticStringAllocator&) = delete;
  CStaticStringAllocator& operator=(const CStaticStringAllocator&) = delete;

  static void Alloc(wchar_t** ppsz, const wchar_t* psz, IAllocator* piAllocateur);

  virtual wchar_t* vpszConstruit(int nCaracteres);
  wchar_t* pszGetConstruit() const { return m_pszConstruit; }

 private:
  IAllocator* m_piAllocateur;
  wchar_t* m_pszConstruit = nullptr;
};

}  // namespace vj
