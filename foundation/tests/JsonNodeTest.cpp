// The JSON node wrapper: depth-limited key search and value texts.
#include <gtest/gtest.h>
#include <cjson/cJSON.h>

#include <climits>
#include <string>

#include "foundation/JsonNode.h"

namespace json_node_test {

namespace {

TEST(JsonNode, SearchDepthAndSiblings) {
  cJSON* root = cJSON_Parse("{\"a\":{\"b\":\"x\"},\"c\":\"y\"}");
  ASSERT_NE(root, nullptr);
  CJsonNode node(root, 1);  // owns the tree
  EXPECT_TRUE(node.GetChildText("b", 1).IsEmpty());
  EXPECT_EQ(node.GetChildText("b", 2).str(), "x");
  CJsonNode a(root->child);
  for (int depth : {0, 1, 15})
    EXPECT_EQ(CJsonNode::GetValueText(a.FindKey("c", 1, depth)).str(), "y") << depth;
  EXPECT_EQ(a.FindKey("c", 0, 15), nullptr);
  EXPECT_TRUE(node.GetChildText("missing", INT_MAX).IsEmpty());
}

TEST(JsonNode, ValueTexts) {
  cJSON* root = cJSON_Parse(
      "{\"s\":\"\xE5\xAE\x9D\xE8\xB4\x9D\",\"n\":12,\"f\":1.5,\"t\":true,\"no\":false,\"z\":null,"
      "\"arr\":[1],\"obj\":{}}");
  ASSERT_NE(root, nullptr);
  CJsonNode node(root);
  node.SetDestroyFlag(1);
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {{"s", "宝贝"}, {"n", "12"}, {"f", "1.5"}, {"t", "true"}, {"no", "false"},
               {"z", "null"}, {"arr", ""}, {"obj", ""}};
  for (const auto& c : cases) EXPECT_EQ(node.GetChildText(c.key, INT_MAX).str(), c.text) << c.key;
  EXPECT_TRUE(CJsonNode::GetValueText(nullptr).IsEmpty());
}

TEST(JsonNode, OwningWrapperDeletesTheItemsAfterItsItem) {
  cJSON* root = cJSON_Parse("{\"a\":{\"k\":1},\"b\":[2],\"c\":\"3\"}");
  ASSERT_NE(root, nullptr);
  cJSON* first = root->child;
  root->child = nullptr;  // the members now belong to the wrapper alone
  {
    CJsonNode members(first);
    members.SetDestroyFlag(1);
    CJsonNode copy(members);  // copies never own
    EXPECT_EQ(copy.GetChildText("c", 0).str(), "3");
  }  // a, b and c are freed here (AddressSanitizer reports leaks otherwise)
  cJSON_Delete(root);
}

}  // namespace

}  // namespace json_node_test
