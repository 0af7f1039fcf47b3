#include "vm/context/CContexteGlobalClient.h"

namespace vj {

CContexteGlobalClient::~CContexteGlobalClient() = default;

bool CContexteGlobalClient::vbChangeLangue(eLANGUE eLangue) {
  m_eLangueCourante = eLangue;
  return true;
}

}  // namespace vj
