// Work a screen's model hands out and never waits for: the answer comes back on the model's
// thread while the model is there, and is dropped, touching nothing, once the model has gone.
#include "AppFixture.h"

#include "controls/ScreenWork.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <future>

namespace vorstel::testing {
namespace {

// A model that notes the answers it was given.
class NotingModel final : public QObject {
public:
    explicit NotingModel(SerialQueue& worker) : work(*this, worker) {}
    std::vector<int> answers;
    QThread* answeredOn = nullptr;
    ScreenWork work;
};

TEST(ScreenWork, AnswersComeBackOnTheModelsThreadInTheOrderHandedIn) {
    SerialQueue worker("com.vorstel.test-screen-work");
    NotingModel model(worker);
    QThread* workedOn = nullptr;
    model.work.run(
        [&, progress = model.work.progress()] {
            workedOn = QThread::currentThread();
            progress([&] { model.answers.push_back(0); });
            return 1;
        },
        [&](int answer) {
            model.answers.push_back(answer);
            model.answeredOn = QThread::currentThread();
        });
    model.work.run([] { return 2; }, [&](int answer) { model.answers.push_back(answer); });
    EXPECT_TRUE(model.answers.empty()) << "an answer came inside the call";
    model.work.waitUntilIdle();
    EXPECT_TRUE(model.answers.empty()) << "an answer came before the event loop ran";
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(model.answers, (std::vector<int>{0, 1, 2})) << "the progress step, then the answers";
    EXPECT_EQ(model.answeredOn, QThread::currentThread());
    EXPECT_NE(workedOn, QThread::currentThread());
}

// The model goes while its work runs, and again after the answer was posted: it goes at once
// both times, the work finishes, and neither its progress nor an answer runs.
TEST(ScreenWork, AModelThatGoesFirstIsNotWaitedForAndItsAnswersAreDropped) {
    SerialQueue worker("com.vorstel.test-screen-work");
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    std::atomic<bool> finished = false;
    std::atomic<int> answered = 0;

    auto running = std::make_unique<NotingModel>(worker);
    running->work.run(
        [released, &finished, &answered, progress = running->work.progress()] {
            released.wait_for(std::chrono::seconds(2));
            progress([&answered] { ++answered; });
            finished = true;
            return 1;
        },
        [&answered](int) { ++answered; });
    QElapsedTimer closing;
    closing.start();
    running.reset();
    EXPECT_LT(closing.elapsed(), 1000) << "the model waited for its work when it went";
    letGo.set_value();

    auto posted = std::make_unique<NotingModel>(worker);
    posted->work.run([] { return 2; }, [&answered](int) { ++answered; });
    worker.waitUntilIdle();  // both answers are decided: the first dropped, the second posted
    posted.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(finished) << "the work finished without its model";
    EXPECT_EQ(answered, 0) << "a step ran for a model that had gone";
}

}  // namespace
}  // namespace vorstel::testing
