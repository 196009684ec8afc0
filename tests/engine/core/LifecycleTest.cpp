/*
 * Pins the order in which the engine calls components while nodes are created, switched on and
 * off, moved and destroyed. Recorder components write their calls into the fixture's journal, and
 * takeJournal empties it, so each comparison covers only the calls made since the last take. A
 * destroy request takes effect at the end of a world.step, so the tests step the world before they
 * look for its results. Weak handles and owner links are checked for loss at that same point, and
 * a last test uses a node tree without a world.
 */
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/OwnerLink.h"
#include "support/WorldFixture.h"

namespace {

using eng::Node;

// Writes every lifecycle call it receives into a shared journal as "name.call".
class Recorder : public eng::Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

  // Runs inside update, after the call is noted, so a test can destroy nodes or throw in the
  // middle of a frame. Left empty, it is skipped.
  std::function<void()> onUpdate;

 protected:
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update(float) override {
    note("update");
    if (onUpdate) onUpdate();
  }
  void lateUpdate(float) override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  void note(const char* call) { journal_.push_back(name_ + "." + call); }
  // Recorders on different nodes refer to one vector, which is what makes the order between them
  // visible.
  std::vector<std::string>& journal_;
  std::string name_;
};

class LifecycleTest : public WorldTest {
 protected:
  std::vector<std::string> takeJournal() { return std::exchange(journal, {}); }
  Recorder& record(Node* node, std::string name) { return node->addComponent<Recorder>(journal, std::move(name)); }

  std::vector<std::string> journal;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FollowsTheEngineOrderThroughAddDeactivateReactivateDestroy) {
  Node* parent = world.createNode("parent");
  Node* child = world.createNode("child", parent);
  record(parent, "p");
  record(child, "c");
  // Adding to an active node wakes and enables the component at once, so the calls are grouped by
  // node. start is left to the next frame.
  EXPECT_EQ(takeJournal(), (Calls{"p.awake", "p.onEnable", "c.awake", "c.onEnable"}));

  world.step(0.1f);
  // A frame goes through the tree phase by phase: both starts, then both updates, then both late
  // updates, the parent ahead of its child in each.
  EXPECT_EQ(takeJournal(), (Calls{"p.start", "c.start", "p.update", "c.update", "p.lateUpdate", "c.lateUpdate"}));

  parent->setActive(false);
  EXPECT_EQ(takeJournal(), (Calls{"p.onDisable", "c.onDisable"}));
  // The child's own flag stays set and only the state derived from its parent changes, which is
  // why reactivating the parent alone brings the child back.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  world.step(0.1f);
  EXPECT_EQ(takeJournal(), Calls{});

  parent->setActive(true);
  world.step(0.1f);
  // onEnable comes again with the reactivation, but start does not: it already ran in the first
  // frame.
  EXPECT_EQ(takeJournal(), (Calls{"p.onEnable", "c.onEnable", "p.update", "c.update", "p.lateUpdate", "c.lateUpdate"}));

  parent->destroy();
  EXPECT_EQ(takeJournal(), Calls{}) << "destruction waits for the end of the frame";
  world.step(0.1f);
  // The teardown goes in phases too: both components are disabled before either is destroyed.
  EXPECT_EQ(takeJournal(), (Calls{"p.update", "c.update", "p.lateUpdate", "c.lateUpdate", "p.onDisable", "c.onDisable",
                                  "p.onDestroy", "c.onDestroy"}));
}

TEST_F(LifecycleTest, ComponentOnAnInactiveNodeWakesWhenTheNodeFirstBecomesActive) {
  Node* node = world.createNode("node");
  node->setActive(false);
  record(node, "r");
  world.step(0.1f);
  EXPECT_EQ(takeJournal(), Calls{});

  node->setActive(true);
  EXPECT_EQ(takeJournal(), (Calls{"r.awake", "r.onEnable"}));
  world.step(0.1f);
  EXPECT_EQ(takeJournal(), (Calls{"r.start", "r.update", "r.lateUpdate"}));

  // Destroying a node whose components never woke calls nothing on them.
  Node* sleeper = world.createNode("sleeper");
  sleeper->setActive(false);
  record(sleeper, "s");
  sleeper->destroy();
  world.step(0.1f);
  // The other node still updates in this frame, so the journal is not empty and only the sleeper's
  // entry is counted.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "s.onDestroy"), 0);
}

TEST_F(LifecycleTest, DetachedTreesWakeWhenAttachedToTheWorld) {
  // This tree belongs to no scene yet, so its nodes count as inactive for their components until
  // addChild puts the tree under the scene's root.
  auto tree = Node::create("tree");
  Node* leaf = tree->createChild("leaf");
  record(tree.get(), "t");
  record(leaf, "l");
  EXPECT_EQ(takeJournal(), Calls{});
  world.scenes().activeScene().root().addChild(tree);
  EXPECT_EQ(takeJournal(), (Calls{"t.awake", "t.onEnable", "l.awake", "l.onEnable"}));

  // Moving between two active parents is not a deactivation.
  Node* other = world.createNode("other");
  leaf->setParent(other);
  EXPECT_EQ(takeJournal(), Calls{});
  EXPECT_EQ(leaf->parent(), other);
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
  Node* node = world.createNode("node");
  auto& recorder = record(node, "r");
  recorder.setEnabled(false);
  world.step(0.1f);
  // The node is active, so awake and onEnable ran on adding, before setEnabled(false) could apply.
  // The step then skips start as well as the updates.
  EXPECT_EQ(takeJournal(), (Calls{"r.awake", "r.onEnable", "r.onDisable"}));
  recorder.setEnabled(true);
  world.step(0.1f);
  world.step(0.1f);
  // start was held back and comes in the first frame that finds the component enabled. The second
  // step adds only update and lateUpdate.
  EXPECT_EQ(takeJournal(), (Calls{"r.onEnable", "r.start", "r.update", "r.lateUpdate", "r.update", "r.lateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
  Node* a = world.createNode("a");
  Node* b = world.createNode("b");
  auto& first = record(a, "a");
  record(b, "b");
  // Drops the awake and onEnable entries, so that the frame below is compared alone.
  takeJournal();
  eng::Weak<Node> weakB = b;
  first.onUpdate = [&] {
    b->destroy();
    b->destroy();  // a second request changes nothing
  };
  world.step(0.1f);
  EXPECT_EQ(takeJournal(), (Calls{"a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate",
                                  "b.onDisable", "b.onDestroy"}))
      << "b still updates in the frame in which it was destroyed";
  EXPECT_FALSE(weakB);
  EXPECT_EQ(world.find("b"), nullptr);
  // The callback still uses b, which is gone by now, so it has to be cleared before another frame
  // runs it.
  first.onUpdate = nullptr;
  world.step(0.1f);
  EXPECT_EQ(takeJournal(), (Calls{"a.update", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsNode) {
  Node* node = world.createNode("node");
  auto& recorder = record(node, "r");
  eng::Weak<eng::Component> weak = &recorder;
  world.step(0.1f);
  takeJournal();
  recorder.destroy();
  world.step(0.1f);
  // The recorder reference dangles from here on; only the weak handle and the node may still be
  // used.
  EXPECT_EQ(takeJournal(), (Calls{"r.update", "r.lateUpdate", "r.onDisable", "r.onDestroy"}));
  EXPECT_FALSE(weak);
  EXPECT_EQ(node->getComponent<Recorder>(), nullptr);
  EXPECT_TRUE(node->activeInHierarchy());
}

TEST_F(LifecycleTest, WeakHandlesReadNullAfterDestruction) {
  Node* parent = world.createNode("parent");
  Node* child = parent->createChild("child");
  eng::Weak<Node> weakParent = parent, weakChild = child;
  eng::Weak<Recorder> weakComponent = &record(child, "c");
  parent->destroy();
  // destroy is only a request at this point, so the handles still read as live. The step below
  // takes the child and its component along with the parent.
  EXPECT_TRUE(weakParent && weakChild && weakComponent);
  world.step(0.1f);
  EXPECT_FALSE(weakParent);
  EXPECT_FALSE(weakChild);
  EXPECT_FALSE(weakComponent);
  EXPECT_TRUE(weakChild == nullptr);
}

// Binds itself as the owner of something before anything owns it.
class BindsInItsConstructor : public eng::Component {
 public:
  // The component is still being constructed here and has no owner the link could follow, so the
  // link ends and a warning is logged.
  BindsInItsConstructor() : link(this) {}
  eng::OwnerLink link;
};

TEST_F(LifecycleTest, AnOwnerLinkIsLostWithItsOwnerAndWarnsOfOneItCannotFollow) {
  Node* child = world.createNode("parent")->createChild("child");
  eng::OwnerLink toChild = child;
  // A link without a target has nothing to lose, so lost() stays false even after the frame that
  // ends the other link.
  eng::OwnerLink unbound;
  child->parent()->destroy();
  EXPECT_FALSE(toChild.lost());
  world.step(0.1f);
  EXPECT_TRUE(toChild.lost()) << "destroyed with its parent";
  EXPECT_FALSE(unbound.lost());
  EXPECT_TRUE(log.lines().empty());

  auto& early = world.createNode("early")->addComponent<BindsInItsConstructor>();
  EXPECT_TRUE(early.link.lost()) << "ended at once rather than followed wrongly";
  EXPECT_TRUE(log.contains("bound to an object that is not owned yet", eng::LogLevel::Warning));
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  Node* node = world.createNode("thrower");
  auto& recorder = record(node, "r");
  recorder.onUpdate = [] { throw std::runtime_error("boom"); };
  record(world.createNode("next"), "n");
  world.step(0.1f);
  EXPECT_TRUE(log.contains("update failed on thrower: boom", eng::LogLevel::Error));
  // The second node was created after the thrower and updates after it, so its entry shows that
  // the exception ended one callback and not the frame.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "n.update"), journal.end());
}

TEST(NodeTree, PathsSiblingOrderAndLookups) {
  eng::LogCapture log;
  // find is relative to the node it is called on and leaves that node's name out, while path
  // starts with the root's name: "props/bomb" against "Canvas/props/bomb".
  auto root = Node::create("Canvas");
  Node* props = root->createChild("props");
  Node* bomb = props->createChild("bomb");
  Node* hint = props->createChild("hint");
  EXPECT_EQ(root->find("props/bomb"), bomb);
  EXPECT_EQ(root->find("props/missing"), nullptr);
  EXPECT_EQ(bomb->path(), "Canvas/props/bomb");
  EXPECT_NE(bomb->instanceId(), hint->instanceId());

  // The order goes from bomb, hint to hint, bomb, and setSiblingIndex(0) below turns it back.
  hint->setAsFirstSibling();
  EXPECT_EQ(props->child(0), hint);
  EXPECT_EQ(bomb->siblingIndex(), 1);
  bomb->setSiblingIndex(0);
  EXPECT_EQ(props->child(0), bomb);

  // What detach returns goes straight into addChild, which gives back the same node. A refused
  // addChild gives null, as the next check shows.
  EXPECT_EQ(root->addChild(root->find("props")->detach(), 0), props);
  EXPECT_EQ(props->addChild(root), nullptr) << "a node cannot become its own descendant";
  EXPECT_TRUE(log.contains("under its own descendant", eng::LogLevel::Error));
}

}  // namespace
