// The small interfaces: default bodies, reference counts and the progress
// call-back's defaults, setters and copies.
#include "framework/interfaces.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Vyx {
namespace {

// Calls the interfaces' base bodies directly or through small subclasses, and checks that they
// accept null arguments and give neutral answers. Destruction is seen through a bool owned by the
// test, which the probe's destructor sets, so that bool must outlive the object. The call-back
// tests follow progress values and the cancel flag, which the setters pass back through an
// optional pointer.
TEST(InterfacesTest, DefaultBodiesDoNothing) {
  NodeFactory factory;
  EXPECT_EQ(factory.CreateNode(), nullptr);
  Visitor visitor;
  visitor.DoVisit(nullptr);
  Algorithm algorithm;
  algorithm.DoAlgorithm(nullptr);
  EXPECT_EQ(algorithm.CreateController(), nullptr);
  EXPECT_FALSE(algorithm.Save(nullptr));
  EXPECT_FALSE(algorithm.Load(nullptr));
}

// A transformer whose destruction is seen from outside.
class ProbeTransformer : public Transformer {
 public:
  explicit ProbeTransformer(bool* destroyed) : m_Destroyed(destroyed) {}

 protected:
  // Being protected, it keeps outside code from deleting a ProbeTransformer directly or declaring
  // one as a local. The test has to go through Transformer::Release.
  ~ProbeTransformer() override { *m_Destroyed = true; }

 private:
  bool* m_Destroyed;
};

// The pointer has the base type, so the flag is set only if Release reaches the derived
// destructor.
TEST(InterfacesTest, TransformerReleaseDestroysThroughTheVirtualDestructor) {
  bool destroyed = false;
  Transformer* transformer = new ProbeTransformer(&destroyed);
  transformer->DoTransform(nullptr, nullptr);
  Transformer::Release(transformer);
  EXPECT_TRUE(destroyed);
}

// Reports its destruction through the caller's bool and supplies the cache name. The other calls
// in the test reach the base bodies.
class NamedCache : public Cache {
 public:
  explicit NamedCache(bool* destroyed) : m_Destroyed(destroyed) {}
  ~NamedCache() override { *m_Destroyed = true; }
  std::wstring GetCacheName() const override { return L"test"; }

 private:
  bool* m_Destroyed;
};

TEST(InterfacesTest, CacheBaseAnswersFalseAndCountsReferences) {
  bool destroyed = false;
  Cache* cache = new NamedCache(&destroyed);
  EXPECT_FALSE(cache->Open());
  EXPECT_FALSE(cache->Close());
  EXPECT_FALSE(cache->Flush());
  EXPECT_FALSE(cache->GetModified());
  EXPECT_FALSE(cache->DeleteFiles());
  // Load, Save and ItemExists each take a number or a name, so both overloads are called.
  EXPECT_FALSE(cache->Load(1u, nullptr));
  EXPECT_FALSE(cache->Load(L"x", nullptr));
  EXPECT_FALSE(cache->Save(1u, nullptr));
  EXPECT_FALSE(cache->Save(L"x", nullptr));
  EXPECT_FALSE(cache->ItemExists(1u));
  EXPECT_FALSE(cache->ItemExists(L"x"));
  EXPECT_EQ(cache->GetStringHash(L"x"), 0u);
  EXPECT_EQ(cache->GetDocumentCount(), 0);

  // The new cache starts with one reference. The flag must stay false at a count of 1 and turn
  // true only at zero.
  EXPECT_EQ(cache->AddRefCount(), 2);
  EXPECT_EQ(cache->Release(), 1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(cache->Release(), 0);
  EXPECT_TRUE(destroyed);
}

TEST(InterfacesTest, RepresentationTagsAndBaseValues) {
  Representation plain;
  EXPECT_EQ(plain.GetTagId(), Representation::GetDefaultTag());

  Representation::RepTag tag;
  tag.Value = 0x42;
  Representation tagged(tag);
  EXPECT_EQ(tagged.GetTagId(), 0x42);
  Representation copy(tagged);
  EXPECT_EQ(copy.GetTagId(), 0x42);
  // Changing the copy to 7 before assigning it shows that assignment carries the current tag and
  // replaces the default one.
  copy.SetTagId(7);
  plain = copy;
  EXPECT_EQ(plain.GetTagId(), 7);

  EXPECT_EQ(plain.dist(tagged), 0.0);
  EXPECT_EQ(plain.dot(tagged), 0.0);
  plain.add(tagged);
  plain.sub(tagged);
  EXPECT_FALSE(plain.IsValid());
  EXPECT_EQ(plain.GetMinimum(), 1.0);
  EXPECT_EQ(plain.GetMaximum(), 1.0);
  EXPECT_FALSE(plain.Save(nullptr));
  EXPECT_FALSE(plain.Load(nullptr));
}

// A call-back whose user pressed cancel.
class CancelledCallBack : public CallBack {
 public:
  // Sets the inherited flag directly, so the object is cancelled before any setter runs.
  CancelledCallBack() { m_Cancel = true; }
};

TEST(CallBackTest, DefaultsSettersAndCopies) {
  CallBack callback;
  EXPECT_FALSE(callback.GetCancel());
  EXPECT_EQ(callback.GetCurrent(), 0u);
  EXPECT_EQ(callback.GetMaximum(), 0u);
  EXPECT_TRUE(callback.GetStatus().empty());

  // Starts as true so that the false seen afterwards must have been written by SetCurrent. The
  // later calls pass null, which means the caller does not want the answer.
  bool cancel = true;
  callback.SetMaximum(10);
  callback.SetCurrent(3, &cancel);
  EXPECT_FALSE(cancel);
  // Adds to the current value rather than replacing it: 3 + 4 = 7.
  callback.Increment(4, nullptr);
  callback.SetStatus(L"reading", nullptr);
  EXPECT_EQ(callback.GetCurrent(), 7u);
  EXPECT_EQ(callback.GetMaximum(), 10u);
  EXPECT_EQ(callback.GetStatus(), L"reading");

  CallBack copy(callback);
  EXPECT_EQ(copy.GetCurrent(), 7u);
  EXPECT_EQ(copy.GetMaximum(), 10u);
  EXPECT_EQ(copy.GetStatus(), L"reading");
  CallBack assigned;
  assigned = callback;
  EXPECT_EQ(assigned.GetStatus(), L"reading");
  EXPECT_EQ(assigned.GetCurrent(), 7u);
}

// The local flag is reset to false before each call, so each setter must report the cancel itself.
// The copy at the end shows that the flag is copied too.
TEST(CallBackTest, CancelReachesTheOperationThroughEverySetter) {
  CancelledCallBack callback;
  bool cancel = false;
  callback.SetCurrent(1, &cancel);
  EXPECT_TRUE(cancel);
  cancel = false;
  callback.SetStatus(L"s", &cancel);
  EXPECT_TRUE(cancel);
  cancel = false;
  callback.Increment(1, &cancel);
  EXPECT_TRUE(cancel);
  CallBack copy(callback);
  EXPECT_TRUE(copy.GetCancel());
}

// One below the maximum plus 5 would wrap round to 3 in unsigned arithmetic. Increment must stay
// at the maximum instead.
TEST(CallBackTest, IncrementStopsAtTheLargestValue) {
  CallBack callback;
  callback.SetCurrent(std::numeric_limits<unsigned>::max() - 1, nullptr);
  callback.Increment(5, nullptr);
  EXPECT_EQ(callback.GetCurrent(), std::numeric_limits<unsigned>::max());
}

}  // namespace
}  // namespace Vyx
