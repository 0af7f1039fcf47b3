// CTenueReference<T>: one reference on a counted object (dwAddRef /
// dwRelease) held for a scope, errors included; with bAdopte it takes over
// the reference the caller already holds. Null holds nothing.
#pragma once

namespace vj {

template <class T>
class CTenueReference {
 public:
  explicit CTenueReference(T* pcl, bool bAdopte = false) : m_pcl(pcl) {
    if (m_pcl != nullptr && !bAdopte) m_pcl->dwAddRef();
  }
  ~CTenueReference() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CTenueReference(const CTenueReference&) = delete;
  CTenueReference& operator=(const CTenueReference&) = delete;

 private:
  T* m_pcl;
};

}  // namespace vj
