/*
 * Checks a service container: types are bound to implementations or ready objects under names,
 * then asked for again. Bind returns a binding whose calls chain, with To filling the default
 * entry, ToName moving it to a name and ToSingle making a name keep its object. GetInstance
 * answers with a stored object, a newly built one, or null when there is no entry. Reflection
 * supplies what the binder can't find out alone, namely constructors with parameters and the
 * fields to inject, and must be told before a request needs them.
 */
#include "framework/bind/Binder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// The registry is global and nothing is ever unbound, so every test binds its own types.

namespace {

using Vorel::Bind::Args;
using Vorel::Bind::Binder;
using Vorel::Bind::Binding;
using Vorel::Bind::BoxedObject;
using Vorel::Bind::InjectException;
using Vorel::Bind::InvalidCastException;
using Vorel::Bind::Reflection;

enum class Slot { Left, Right };
// No test calls this directly. It gives the text under which a Slot is bound, so Slot::Left and
// "Left" reach the same entry.
const char* ToString(Slot slot) {
  return slot == Slot::Left ? "Left" : "Right";
}

// The expected message ends with the bare type name, without a namespace.
constexpr const char* kNoConstructor = "没有找到与参数匹配的构造函数 Type：";

// Single and non-single implementations.
struct ISingle {
  virtual ~ISingle() = default;
};
struct SingleImpl : ISingle {
  // Never reset, so the exact counts hold only while no other test constructs this type.
  static inline int constructed = 0;
  SingleImpl() { ++constructed; }
};
struct IFresh {
  virtual ~IFresh() = default;
};
struct FreshImpl : IFresh {};
struct AllSingle {};
struct IBlank {
  virtual ~IBlank() = default;
};
struct BlankImpl : IBlank {};

TEST(BinderTest, SingleNameConstructsOneObjectOnFirstRequest) {
  Binder::Bind<ISingle>().To<SingleImpl>().ToSingle(Binding::NONE_NAME);
  EXPECT_EQ(SingleImpl::constructed, 0) << "nothing is built at binding time";

  const auto first = Binder::GetInstance<ISingle>();
  const auto second = Binder::GetInstance<ISingle>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(SingleImpl::constructed, 1);
  // The untyped request reports the type of the object itself, not the interface it was asked for
  // by.
  EXPECT_EQ(Binder::GetInstance(typeid(ISingle)).Type(), typeid(SingleImpl));
}

TEST(BinderTest, NameNotMarkedSingleConstructsOnEveryRequest) {
  // The mark belongs to its name only.
  Binder::Bind<IFresh>().To<FreshImpl>().ToSingle("elsewhere");
  // Both results are kept alive, so different addresses mean two objects and not one piece of
  // memory used twice.
  const auto first = Binder::GetInstance<IFresh>();
  const auto second = Binder::GetInstance<IFresh>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
}

TEST(BindingTest, SingleForAllCoversNamesAddedLater) {
  // The mark is set before the name exists, so it must also apply to entries made afterwards. With
  // no To call, the bound type is its own implementation.
  Binder::Bind<AllSingle>().ToSingleForAll().ToName("late");
  const auto first = Binder::GetInstance<AllSingle>("late");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Binder::GetInstance<AllSingle>("late"), first);
}

// An omitted name, an empty one and the text "NONE_NAME" all mean the same entry, so that text
// can't serve as a separate name. Because the entry is single, a lookup that went elsewhere would
// not return this object.
TEST(BinderTest, EmptyNameIsTheDefaultName) {
  Binder::Bind<IBlank>().To<BlankImpl>().ToSingle("");
  const auto object = Binder::GetInstance<IBlank>();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(Binder::GetInstance<IBlank>(""), object);
  EXPECT_EQ(Binder::GetInstance<IBlank>("NONE_NAME"), object);
  EXPECT_EQ(Binder::GetBind<IBlank>()->GetInstance("").Cast<IBlank>(), object);
}

// Ready objects.
struct IReady {
  virtual ~IReady() = default;
};
struct ReadyImpl : IReady {};
struct IEmptyReady {
  virtual ~IEmptyReady() = default;
};

// A ready object is handed out as it is, without ToSingle and without any construction, until a
// later To overwrites it.
TEST(BinderTest, ReadyObjectAnswersUntilReplaced) {
  const auto a = std::make_shared<ReadyImpl>();
  const auto b = std::make_shared<ReadyImpl>();
  Binder::Bind<IReady>().To<ReadyImpl>().To(a);  // a ready object replaces the type
  EXPECT_EQ(Binder::GetInstance<IReady>(), a);
  EXPECT_EQ(Binder::GetInstance<IReady>(), a);
  Binder::Bind<IReady>().To(b);
  EXPECT_EQ(Binder::GetInstance<IReady>(), b);

  // An empty ready object is an entry that answers none.
  Binder::Bind<IEmptyReady>().To(std::shared_ptr<IEmptyReady>());
  EXPECT_EQ(Binder::GetInstance<IEmptyReady>(), nullptr);
}

// Bindings and names.
struct NeverBound {};
struct NamedOnly {};
struct IMoved {
  virtual ~IMoved() = default;
};
struct MovedImpl : IMoved {};

// A missing binding, a missing name and a binding with no entries all answer null instead of
// throwing. GetBind only looks, while Bind creates the binding on first use and returns the same
// one afterwards, so the lookups of an unbound type have to come first.
TEST(BinderTest, UnboundTypeOrNameAnswersNone) {
  EXPECT_EQ(Binder::GetBind<NeverBound>(), nullptr);
  EXPECT_EQ(Binder::GetInstance<NeverBound>(), nullptr);
  EXPECT_FALSE(Binder::GetInstance(typeid(NeverBound), "any"));

  Binding& binding = Binder::Bind<NeverBound>();
  EXPECT_EQ(&Binder::Bind<NeverBound>(), &binding);
  EXPECT_EQ(Binder::GetBind<NeverBound>().get(), &binding);
  EXPECT_EQ(binding.m_TypeK, typeid(NeverBound));
  EXPECT_EQ(Binder::GetInstance<NeverBound>(), nullptr) << "a binding without entries answers none";
}

TEST(BindingTest, ToNameWithoutDefaultEntryConstructsTheServiceType) {
  // There is no default entry to move here, so ToName makes one for the bound type itself. It
  // isn't single, hence the new object on each request.
  Binder::Bind<NamedOnly>().ToName("x");
  const auto first = Binder::GetInstance<NamedOnly>("x");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(Binder::GetInstance<NamedOnly>("x"), first);
  EXPECT_EQ(Binder::GetInstance<NamedOnly>(), nullptr);
}

TEST(BindingTest, ToNameMovesTheDefaultEntryAndRefusesDuplicates) {
  const auto ready = std::make_shared<MovedImpl>();
  // Each ToName moves what the default name holds at that moment. The ready object goes to "x",
  // the second To fills the default again, and the last ToName moves that one to Left, leaving the
  // default empty.
  Binding& binding = Binder::Bind<IMoved>().To(ready).ToName("x").To<MovedImpl>().ToName(Slot::Left);
  EXPECT_EQ(Binder::GetInstance<IMoved>("x"), ready);
  EXPECT_EQ(Binder::GetInstance<IMoved>(), nullptr) << "the default entry moved away";
  const auto left = Binder::GetInstance<IMoved>(Slot::Left);
  ASSERT_NE(left, nullptr);
  EXPECT_NE(left, ready);
  EXPECT_TRUE(binding.GetInstance("Left"));
  EXPECT_TRUE(binding.GetInstance(Slot::Left));

  // The default is empty by now, so with a free name this call would add an entry; a taken name is
  // refused.
  EXPECT_THROW(binding.ToName("x"), InjectException);
  EXPECT_EQ(Binder::GetInstance<IMoved>("x"), ready) << "a refused ToName leaves the entry alone";
}

// Construction cycles.
struct Recursive {
  static inline int constructed = 0;
  Recursive() {
    // Counted before the nested request, so a constructor whose request throws is counted too.
    ++constructed;
    Binder::GetInstance<Recursive>();
  }
};
struct Chain {
  std::shared_ptr<Chain> next;
  explicit Chain(int32_t depth) {
    // Asks for the next link while this one is still being built, so a depth of n has n + 1
    // requests open at its deepest point.
    if (depth > 0) next = Binder::GetInstance<Chain>("", {depth - 1});
  }
};

// The limit is on requests open at the same time, not on requests made. Recursive never finishes
// one, so 100 constructors have started when the next request throws.
TEST(BinderTest, ConstructionCycleFailsOnceHundredRequestsAreOpen) {
  Binder::Bind<Recursive>().To<Recursive>();
  try {
    Binder::GetInstance<Recursive>();
    FAIL() << "expected the recursion error";
  } catch (const InjectException& e) {
    EXPECT_STREQ(e.what(), "注入递归异常，递归出现循环。超出递归最大次数：100");
  }
  EXPECT_EQ(Recursive::constructed, 100);
  // The exception passes through all the open requests and each must be released, or later
  // requests would start nearer to the limit.
  EXPECT_EQ(Binder::lockCount, 0);

  // 100 open requests are allowed; the 101st is the cycle.
  Reflection::Register<Chain>().Constructor<int32_t>();
  Binder::Bind<Chain>().To<Chain>();
  // Depths 99 down to 0 make exactly 100 requests; starting from 100 makes one too many.
  EXPECT_NE(Binder::GetInstance<Chain>("", {int32_t{99}}), nullptr);
  EXPECT_EQ(Binder::lockCount, 0);
  EXPECT_THROW(Binder::GetInstance<Chain>("", {int32_t{100}}), InjectException);
  EXPECT_EQ(Binder::lockCount, 0);
}

// Constructor matching.
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};
struct Built {
  std::string how;
  Built() : how("none") {}
  Built(int32_t, std::string) : how("int,string") {}
  explicit Built(std::string) : how("string") {}
  explicit Built(std::shared_ptr<Base>) : how("base") {}
};
struct NeedsArgs {
  explicit NeedsArgs(int32_t) {}
};

// Arguments must match a registered constructor in number, order and exact type, with none of the
// usual C++ conversions, though a text literal counts as std::string. For a pointer the object's
// run-time type decides: a Derived held as a Base fits no constructor here, while a null pointer
// has only its declared type and fits.
TEST(BinderTest, ConstructorIsChosenByExactArgumentTypes) {
  Reflection::Register<Built>()
      .Constructor<int32_t, std::string>()
      .Constructor<std::string>()
      .Constructor<std::shared_ptr<Base>>();
  Binder::Bind<Built>().To<Built>();

  struct Case {
    const char* label;
    Args args;
    const char* expected;  // null: no constructor fits
  };
  const std::vector<Case> cases = {
      {"no arguments", {}, "none"},
      {"int and string", {int32_t{7}, std::string("seven")}, "int,string"},
      {"text literal is a string", {"seven"}, "string"},
      {"exact base object", {std::make_shared<Base>()}, "base"},
      {"null base pointer", {std::shared_ptr<Base>()}, "base"},
      {"long is not int", {int64_t{7}, "seven"}, nullptr},
      {"order matters", {"seven", int32_t{7}}, nullptr},
      {"count matters", {int32_t{7}}, nullptr},
      {"derived behind a base pointer", {std::shared_ptr<Base>(std::make_shared<Derived>())}, nullptr},
      {"derived object", {std::make_shared<Derived>()}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.expected) {
      const auto built = Binder::GetInstance<Built>("", c.args);
      ASSERT_NE(built, nullptr);
      EXPECT_EQ(built->how, c.expected);
    } else {
      try {
        Binder::GetInstance<Built>("", c.args);
        ADD_FAILURE() << "expected no constructor to fit";
      } catch (const InjectException& e) {
        EXPECT_EQ(std::string(e.what()), std::string(kNoConstructor) + "Built");
      }
      // A request that fails to find a constructor must be closed like any other.
      EXPECT_EQ(Binder::lockCount, 0);
    }
  }

  // Only a public parameterless constructor is known without registration.
  Binder::Bind<NeedsArgs>().To<NeedsArgs>();
  try {
    Binder::GetInstance<NeedsArgs>();
    ADD_FAILURE() << "expected no constructor to fit";
  } catch (const InjectException& e) {
    EXPECT_EQ(std::string(e.what()), std::string(kNoConstructor) + "NeedsArgs");
  }
}

// Typed requests.
struct IFirst {
  virtual ~IFirst() = default;
  int first = 1;
};
struct ISecond {
  virtual ~ISecond() = default;
  int second = 2;
};
// IFirst is laid out first, so the ISecond part lies at a different address from the object. A
// pointer passed on without adjustment would read the wrong member.
struct Both : IFirst, ISecond {};
struct BothReady : IFirst, ISecond {};
struct IWanted {
  virtual ~IWanted() = default;
};
struct IWantedToo {
  virtual ~IWantedToo() = default;
};
struct Unrelated {
  virtual ~Unrelated() = default;
};

TEST(BinderTest, TypedRequestReachesEveryBaseOfTheObject) {
  Binder::Bind<ISecond>().To<Both>().ToSingle(Binding::NONE_NAME);
  const auto second = Binder::GetInstance<ISecond>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->second, 2) << "the pointer is adjusted to the ISecond part";
  // dynamic_cast finds the object from its run-time type, static_cast from the address alone. They
  // agree only if the address really is that of the ISecond part.
  EXPECT_EQ(dynamic_cast<Both*>(second.get()), static_cast<Both*>(second.get()));

  // A ready object held through one interface, asked for through another.
  Reflection::Register<BothReady>();
  const std::shared_ptr<IFirst> asFirst = std::make_shared<BothReady>();
  // Replaces the single Both bound above. The object is stored as an IFirst, so reaching ISecond
  // takes a cross-cast through its run-time type.
  Binder::Bind<ISecond>().To(asFirst);
  EXPECT_EQ(Binder::GetInstance<ISecond>().get(), dynamic_cast<ISecond*>(asFirst.get()));
}

// Base parts found once per pair of types are kept; the answers must stay the language's.
struct IShape {
  virtual ~IShape() = default;
  int shape = 7;
};
// Virtual inheritance gives Tile one shared IShape, so the base isn't ambiguous, but its offset
// depends on the complete object.
struct Filled : virtual IShape {};
struct Outlined : virtual IShape {};
struct Tile : Filled, Outlined {};
struct WideTile : Outlined {
  double extra[5] = {};  // moves the shared IShape part further from the Outlined part
};
struct IPlain {
  virtual ~IPlain() = default;
};
struct LeftPlain : IPlain {};
struct RightPlain : IPlain {};
// Contains two separate IPlain parts, so neither can be the answer for that type.
struct Fork : LeftPlain, RightPlain {};

TEST(BinderTest, BaseReadsStayExactWhenRepeated) {
  const std::shared_ptr<Outlined> tile = std::make_shared<Tile>();
  const std::shared_ptr<Outlined> wide = std::make_shared<WideTile>();
  const std::shared_ptr<Fork> fork = std::make_shared<Fork>();
  // The first round can fill the kept results and the later ones read them back. Alternating
  // between tile and wide would expose an offset kept by the boxed type alone.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Boxed as the same type, a virtual base lies at another offset in each run-time type.
    EXPECT_EQ(BoxedObject::From(tile).TryAs<IShape>(), static_cast<IShape*>(tile.get()));
    EXPECT_EQ(BoxedObject::From(wide).TryAs<IShape>(), static_cast<IShape*>(wide.get()));
    // Reads through the pointer as well, so a wrong address would also show in the value.
    EXPECT_EQ(BoxedObject::From(wide).TryAs<IShape>()->shape, 7);
    // An ambiguous base is none, every time; each side of the fork is found.
    EXPECT_EQ(BoxedObject::From(fork).TryAs<IPlain>(), nullptr);
    EXPECT_EQ(BoxedObject::From(fork).TryAs<RightPlain>(), static_cast<RightPlain*>(fork.get()));
    EXPECT_EQ(BoxedObject::From(fork).TryAs<Unrelated>(), nullptr);
  }
}

// Binding accepts an object of any type, and a mismatch comes to light only at the typed request.
// The exception can be caught as std::bad_cast too. An empty pointer of the wrong type has nothing
// to convert, so it doesn't throw.
TEST(BinderTest, TypedRequestOfTheWrongTypeIsAnInvalidCast) {
  Binder::Bind<IWanted>().To(std::make_shared<Unrelated>());
  EXPECT_THROW(Binder::GetInstance<IWanted>(), InvalidCastException);
  EXPECT_THROW(Binder::GetInstance<IWanted>(), std::bad_cast);

  Binder::Bind<IWantedToo>().To(std::shared_ptr<Unrelated>());
  EXPECT_EQ(Binder::GetInstance<IWantedToo>(), nullptr) << "none stays none";
}

// An entry replaced while its implementation is being constructed.
struct IReentrant {
  virtual ~IReentrant() = default;
};
struct Reentrant : IReentrant {
  static inline int constructed = 0;
  static inline int alive = 0;
  std::shared_ptr<IReentrant> inner;
  Reentrant() {
    ++alive;
    // The first constructor sees 0 and asks again, the nested one sees 1 and stops. Counting after
    // the request instead would recurse up to the limit.
    if (constructed++ == 0) inner = Binder::GetInstance<IReentrant>();
  }
  ~Reentrant() override { --alive; }
};
struct IRebound {
  virtual ~IRebound() = default;
};
struct Rebound : IRebound {};
struct Rebinding : IRebound {
  static inline std::shared_ptr<IRebound> replacement = std::make_shared<Rebound>();
  // Replaces the entry from inside the constructor which that entry is running.
  Rebinding() { Binder::Bind<IRebound>().To(replacement); }
};

// An entry has to be looked at again once construction ends: if it holds an object by then, that
// object is the answer and the newly built one is released. Otherwise the caller would hold one
// object and the entry another, which breaks the single rule.
TEST(BinderTest, EntryReplacedDuringConstructionWins) {
  // The nested request stores its single object first; the outer one answers with it.
  Binder::Bind<IReentrant>().To<Reentrant>().ToSingle(Binding::NONE_NAME);
  const auto got = Binder::GetInstance<IReentrant>();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Reentrant::constructed, 2);
  EXPECT_EQ(Reentrant::alive, 1) << "the outer object is dropped";
  EXPECT_EQ(static_cast<Reentrant&>(*got).inner, nullptr) << "the answer is the inner object";
  EXPECT_EQ(Binder::GetInstance<IReentrant>(), got);

  // Rebinding to a ready object during construction, without single.
  Binder::Bind<IRebound>().To<Rebinding>();
  EXPECT_EQ(Binder::GetInstance<IRebound>(), Rebinding::replacement);
}

// Field injection.
struct IServer {
  virtual ~IServer() = default;
};
struct Server : IServer {};
struct IMissing {
  virtual ~IMissing() = default;
};
struct Missing : IMissing {};
struct ViewBase {
  virtual ~ViewBase() = default;
  // Passes a ViewBase pointer. The virtual destructor makes the type polymorphic, which is what
  // allows the run-time class to be found from it.
  void Awake() { Binder::InjectObj(this); }
  std::shared_ptr<IServer> baseServer;
};
class HallView : public ViewBase {
 public:
  std::shared_ptr<IServer> ServerOperation;
  std::shared_ptr<IServer> backup;
  std::shared_ptr<IServer> left;
  // This field and the next start with an object, so the test can tell a field that was cleared
  // from one that was left alone.
  std::shared_ptr<IMissing> missing = std::make_shared<Missing>();
  std::shared_ptr<IServer> unmarked = std::make_shared<Server>();
};
struct IWrongField {
  virtual ~IWrongField() = default;
};
struct WrongFieldHolder {
  std::shared_ptr<IWrongField> field;
};

TEST(BinderTest, InjectObjFillsMarkedFieldsOfTheRunTimeType) {
  const auto main = std::make_shared<Server>();
  const auto backup = std::make_shared<Server>();
  const auto left = std::make_shared<Server>();
  // The main server is bound last because each ToName empties the default entry; bound earlier, it
  // would have been moved to a name.
  Binder::Bind<IServer>().To(backup).ToName("backup").To(left).ToName(Slot::Left).To(main);
  // A mark without a name takes the default entry. The inherited baseServer is listed here too,
  // because the marks of the nearest registered class are the ones used.
  Reflection::Register<HallView>()
      .Inject("ServerOperation", &HallView::ServerOperation)
      .Inject("backup", &HallView::backup, "backup")
      .Inject("left", &HallView::left, Slot::Left)
      .Inject("missing", &HallView::missing)
      .Inject("baseServer", &ViewBase::baseServer);

  HallView view;
  const auto unmarked = view.unmarked;
  view.Awake();  // the base class injects; the fields of HallView are found
  EXPECT_EQ(view.ServerOperation, main);
  EXPECT_EQ(view.backup, backup);
  EXPECT_EQ(view.left, left);
  EXPECT_EQ(view.baseServer, main);
  EXPECT_EQ(view.missing, nullptr) << "an unbound field is set to none";
  EXPECT_EQ(view.unmarked, unmarked);

  const auto shared = std::make_shared<HallView>();
  Binder::InjectObj(shared);
  EXPECT_EQ(shared->ServerOperation, main);

  Reflection::Register<WrongFieldHolder>().Inject("field", &WrongFieldHolder::field);
  Binder::Bind<IWrongField>().To(std::make_shared<Unrelated>());
  WrongFieldHolder holder;
  // A bound object of the wrong type throws here too, rather than leaving the field null.
  EXPECT_THROW(Binder::InjectObj(&holder), std::bad_cast);
}

// Injection into classes that were not registered themselves.
struct IShop {
  virtual ~IShop() = default;
};
struct Shop : IShop {};
struct IBank {
  virtual ~IBank() = default;
};
struct Bank : IBank {};
struct Counted {
  virtual ~Counted() = default;
  int count = 0;
};
struct ShopView {
  virtual ~ShopView() = default;
  std::shared_ptr<IShop> shop;
};
struct BankShopView : ShopView {
  std::shared_ptr<IBank> bank;
};
// Unregistered; Counted first, so their registered parts sit at other addresses.
struct SaleShopView : Counted, ShopView {};
struct NightSaleView : Counted, BankShopView {};
struct NothingMarked {
  virtual ~NothingMarked() = default;
};

// A class without a registration of its own borrows the marks of the nearest registered class
// above it. A registration therefore hides those further up: BankShopView doesn't list shop again,
// so shop stays empty for the classes below it as well.
TEST(BinderTest, InjectObjOfAnUnregisteredClassFillsItsNearestRegisteredBases) {
  const auto shop = std::make_shared<Shop>();
  const auto bank = std::make_shared<Bank>();
  Binder::Bind<IShop>().To(shop);
  Binder::Bind<IBank>().To(bank);
  Reflection::Register<ShopView>().Inject("shop", &ShopView::shop);
  // The nearer base lists its own marks; the farther one's are not taken as well.
  Reflection::Register<BankShopView>().Inject("bank", &BankShopView::bank);

  SaleShopView sale;
  Binder::InjectObj(&sale);
  EXPECT_EQ(sale.shop, shop);

  NightSaleView night;
  Binder::InjectObj(&night);
  EXPECT_EQ(night.bank, bank);
  EXPECT_EQ(night.shop, nullptr) << "only the nearest registered base's marks";
  NightSaleView seenAsShop;
  // The same class gets its shop filled this time, because the search starts at ShopView and
  // doesn't meet BankShopView on the way.
  Binder::InjectObj(static_cast<ShopView*>(&seenAsShop));  // the bases are found from the type passed
  EXPECT_EQ(seenAsShop.shop, shop);

  // A class with no marks anywhere up its line: nothing to fill, and the log says so.
  TestSupport::LogCapture log;
  // A class without marks is no error. The call returns normally, and the log entry names the
  // class so that a forgotten registration can be found.
  NothingMarked nothing;
  Binder::InjectObj(&nothing);
  EXPECT_TRUE(log.Contains("NothingMarked")) << "the miss is logged";
}

// Scene objects bound as ready objects.
class SceneService : public Engine::Component, public IShop {};
class SceneView : public Engine::Component {};

// FromSceneObject ties the answer to the life of the scene object, while a plain To keeps handing
// out the service after its destruction for as long as it is bound.
TEST(BinderTest, DestroyedSceneObjectAnswersNoneOnlyWhenBoundAsOne) {
  Engine::Runtime runtime;
  // Unwoken: the engine never calls its OnDestroy, so the binder must see to it.
  Engine::GameObject* hidden = runtime.NewGameObject("Hidden");
  // Set inactive before the component is added, so that the component isn't woken.
  hidden->SetActive(false);
  const auto view = std::static_pointer_cast<SceneView>(hidden->AddComponent<SceneView>()->shared_from_this());
  Binder::Bind<SceneView>().To(BoxedObject::FromSceneObject(view));
  auto* live = runtime.NewGameObject("Service")->AddComponent<SceneService>();
  const auto service = std::static_pointer_cast<SceneService>(live->shared_from_this());
  Binder::Bind<SceneService>().To(service);
  ASSERT_EQ(Binder::GetInstance<SceneView>(), view);

  Engine::Destroy(hidden);
  Engine::Destroy(service->GetGameObject());
  runtime.Frame(1.0 / 60);
  // The local view still owns the component, so the null below comes from its destroyed state and
  // not from a pointer that has expired.
  ASSERT_TRUE(view->IsDestroyed());
  EXPECT_EQ(Binder::GetInstance<SceneView>(), nullptr) << "destroyed: unbound";
  EXPECT_EQ(Binder::GetInstance(typeid(SceneView)).Get(), nullptr);
  EXPECT_EQ(Binder::GetInstance<SceneService>(), service) << "bound with From: answers while bound";
}

}  // namespace
