/*
 * Translates a local property value into the online one, using the value's name as the link
 * between two semicolon-joined lists.
 */
#include "publishing/CustomSaleProperty.h"

CString MapCustomSaleProperty(const CString& properties, const CString& localCpv, const CString& onlineCpv) {
  CString local = localCpv + ";";
  CString online = onlineCpv + ";";
  if (properties.IsEmpty() || online.Find(properties) >= 0) return properties;
  int k = local.Find(properties);
  if (k < 0) return properties;
  // The name that follows the local pid:vid, with its separator, identifies the value.
  CString rest = local.Mid(k + properties.GetLength());
  int end = rest.Find(';');
  CString name = end < 0 ? rest : rest.Left(end + 1);
  // With local "1:-1:red" and online "1:-5:red", name is ":red;", which is found at 4, and the
  // online text before it gives "1:-5".
  int n = online.Find(name);
  if (n <= 0) return properties;
  CString head = online.Left(n);
  int cut = head.ReverseFind(';');
  return cut < 0 ? head : head.Mid(cut + 1);
}
