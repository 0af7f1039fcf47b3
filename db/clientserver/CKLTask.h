// CKLTask: a scheduled task of a database server, as the language's task
// variable holds it: its number, its second boolean option (true by
// default) and the rest of its description, which this engine hands on
// unread. It writes itself into a request part and reads itself from a
// reply part:
//   u32 number, u32 length of the description and its bytes, then, only
//   for a server with function kFONC_OPTION2 (116), one byte: the option.
#pragma once

#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CKLTask {
 public:
  static constexpr int kFONC_OPTION2 = 116;

  bool bGetOption2() const { return m_bOption2; }
  void SetOption2(bool b) { m_bOption2 = b; }
  u32 nGetNumero() const { return m_nNumero; }
  void SetNumero(u32 n) { m_nNumero = n; }
  const std::vector<u8>& tabGetDescription() const { return m_tabDescription; }
  void SetDescription(std::vector<u8> tab) { m_tabDescription = std::move(tab); }

  void SerializeB(CVJBuffer* pcl, const IFoncSupported* piPair) const;
  // False, the task untouched, when the bytes at the cursor are no task or
  // bytes follow it.
  bool DeserializeA(CVJBuffer* pcl, const IFoncSupported* piPair);

 private:
  u32 m_nNumero = 0;
  bool m_bOption2 = true;
  std::vector<u8> m_tabDescription;
};

}  // namespace vj
