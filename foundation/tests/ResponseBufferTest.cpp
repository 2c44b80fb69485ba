// The response buffer registry.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "foundation/ResponseBuffer.h"

namespace response_buffer_test {

namespace {

TEST(ResponseBuffer, IdsStartAtTwoAndAreNeverReused) {
  CResponseBufferList& list = GetResponseBufferList();
  CResponseBuffer* first = list.Create();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetId(), 2);  // the first buffer of the run
  EXPECT_EQ(first->GetStatus(), 0);
  EXPECT_EQ(first->GetText(), nullptr);
  CResponseBuffer* second = list.Create();
  EXPECT_EQ(second->GetId(), 3);
  list.Remove(2);
  EXPECT_EQ(list.Find(2), nullptr);
  EXPECT_EQ(list.Find(3), second);
  EXPECT_EQ(list.Create()->GetId(), 4);
  list.Remove(3);
  list.Remove(4);
  list.Remove(99);  // unknown: nothing
}

TEST(ResponseBuffer, TextMemoryOnlyGrowsAndEmptyTextZeroFillsIt) {
  CResponseBuffer buffer(7);
  buffer.SetText("0123456789");
  char* memory = buffer.GetText();
  EXPECT_STREQ(memory, "0123456789");
  buffer.SetText("abc");
  EXPECT_EQ(buffer.GetText(), memory);  // the 11-byte memory is kept
  EXPECT_EQ(buffer.m_capacity, 11u);
  EXPECT_STREQ(buffer.GetText(), "abc");
  buffer.SetText("");
  EXPECT_EQ(buffer.GetText(), memory);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(memory[i], 0);
  buffer.SetText("宝贝");  // GBK at run time
  EXPECT_EQ(buffer.GetTextUtf8(), reinterpret_cast<const char*>(u8"宝贝"));
  CResponseBuffer none(8);
  EXPECT_EQ(none.GetTextUtf8(), "");
}

TEST(ResponseBuffer, FillersOnOtherThreadsFindTheirBuffersById) {
  CResponseBufferList list;
  std::vector<int> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(list.Create()->GetId());
  std::vector<std::thread> fillers;
  for (int id : ids)
    fillers.emplace_back([&list, id] {
      list.SetText(id, std::to_string(id).c_str());
      list.Find(id)->SetStatus(1);
    });
  for (auto& t : fillers) t.join();
  for (int id : ids) {
    EXPECT_STREQ(list.Find(id)->GetText(), std::to_string(id).c_str());
    EXPECT_EQ(list.Find(id)->GetStatus(), 1);
  }
}  // the registry frees what is still listed

}  // namespace

}  // namespace response_buffer_test
