// CXCachedString: a name kept in the engine manager's case-sensitive
// string cache (equal texts share one copy). A string that holds a text
// holds one use of it in the cache; copying adds one, moving hands it over
// (the source is left empty), destruction gives it back. The cache is the
// engine's, reached through CSQLManager::ms_piQBUtil (piGetQBManager);
// without a cache a string holds nothing and reads as "".
//
// Threads: the cache is shared by the whole process and counts its own
// uses; a CXCachedString itself belongs to one thread at a time.
#pragma once

namespace vj {

class IQBManager;

class CXCachedString {
 public:
  CXCachedString() = default;
  explicit CXCachedString(const wchar_t* psz) { SetString(psz); }
  CXCachedString(const CXCachedString& other);
  CXCachedString(CXCachedString&& other) noexcept : m_psz(other.m_psz) { other.m_psz = nullptr; }
  CXCachedString& operator=(const CXCachedString& other);
  CXCachedString& operator=(CXCachedString&& other) noexcept;
  ~CXCachedString() { __Libere(); }

  // The cache's string for the text (null or the pointer already held:
  // nothing changes for the same pointer; null empties).
  void SetString(const wchar_t* psz);
  // For a pointer that is already one of the cache's strings: holds it with
  // one more use.
  void SetCached(const wchar_t* pszCache);
  // Null when empty.
  const wchar_t* pszGet() const { return m_psz; }
  // Never null.
  const wchar_t* pszGetOuVide() const { return m_psz != nullptr ? m_psz : L""; }
  bool bEstVide() const { return m_psz == nullptr || *m_psz == 0; }

  // The engine's string cache; null while the engine has not bound the
  // library.
  static IQBManager* s_piCache();

 private:
  void __Libere();
  const wchar_t* m_psz = nullptr;
};

}  // namespace vj
